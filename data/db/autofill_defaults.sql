-- The auto-fill fields every new profile starts with, one per value control
-- of the profiles editor, in the editor's order.
INSERT INTO qm_profile_autofill_default (int_name, disp_name, tag_name, control_name) VALUES
  ('first_name',  'First Name',  'FirstName',  'edFirstName'),
  ('last_name',   'Last Name',   'LastName',   'edLastName'),
  ('job_title',   'Job Title',   'JobTitle',   'edJobTitle'),
  ('company',     'Company',     'Company',    'edCompany'),
  ('country',     'Country',     'Country',    'edCountry'),
  ('state',       'State',       'State',      'edState'),
  ('city',        'City',        'City',       'edCity'),
  ('address',     'Address',     'Address',    'edAddress'),
  ('zip',         'ZIP Code',    'Zip',        'edZip'),
  ('phone',       'Phone',       'Phone',      'edPhone'),
  ('phone_ext',   'Phone Ext.',  'PhoneExt',   'edPhoneExt'),
  ('fax',         'Fax',         'Fax',        'edFax'),
  ('email',       'E-mail',      'Email',      'edEmail'),
  ('website_url', 'Website URL', 'Website',    'edWebsiteURL');
