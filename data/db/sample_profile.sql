-- A sample profile to fill templates with at once; edit or delete it.
INSERT INTO qm_profiles (id, name, description)
  VALUES (1, 'Sample', 'An example profile: edit it or add your own.');

INSERT INTO qm_profile_autofill (id, id_profile, int_name, disp_name, tag_name, tag_value, control_name)
  SELECT NULL, 1, int_name, disp_name, tag_name, NULL, control_name FROM qm_profile_autofill_default;

UPDATE qm_profile_autofill SET tag_value = CASE control_name
    WHEN 'edFirstName'  THEN 'Alex'
    WHEN 'edLastName'   THEN 'Morgan'
    WHEN 'edJobTitle'   THEN 'Office Manager'
    WHEN 'edCompany'    THEN 'Northwind Supplies Ltd'
    WHEN 'edCountry'    THEN 'United Kingdom'
    WHEN 'edState'      THEN 'Greater London'
    WHEN 'edCity'       THEN 'London'
    WHEN 'edAddress'    THEN '12 Example Street'
    WHEN 'edZip'        THEN 'EC1A 1AA'
    WHEN 'edPhone'      THEN '+44 20 7946 0000'
    WHEN 'edPhoneExt'   THEN '214'
    WHEN 'edFax'        THEN '+44 20 7946 0001'
    WHEN 'edEmail'      THEN 'alex.morgan@example.com'
    WHEN 'edWebsiteURL' THEN 'https://www.example.com'
  END
  WHERE id_profile = 1;

INSERT INTO qm_profile_custom (id_profile, tag_name, tag_value) VALUES
  (1, 'Department', 'Purchasing'),
  (1, 'Signature', 'Alex Morgan, Office Manager');

-- Values for the tags the sample templates add of their own.
INSERT INTO qm_profile_custom (id_profile, tag_name, tag_value) VALUES
  (1, 'ClientName', 'Jordan Lee'),
  (1, 'ClientCompany', 'Bright Desk Studio'),
  (1, 'ClientAddress', '8 Harbour Road, Bristol BS1 5TY'),
  (1, 'Date', '12 March 2026'),
  (1, 'Subject', 'Your enquiry about office furniture'),
  (1, 'OfferNumber', 'OF-2026-014'),
  (1, 'ValidUntil', '11 April 2026'),
  (1, 'DeliveryTime', 'three weeks'),
  (1, 'ContractNumber', 'SA-2026-007'),
  (1, 'StartDate', '1 April 2026'),
  (1, 'Term', 'twelve months'),
  (1, 'MonthlyFee', 'GBP 120.00');
