-- Tables of the profile database.
CREATE TABLE qm_profiles (
  id INTEGER PRIMARY KEY,
  name TEXT,
  description TEXT
);

CREATE TABLE qm_profile_autofill (
  id INTEGER PRIMARY KEY,
  id_profile INTEGER,
  int_name TEXT,
  disp_name TEXT,
  tag_name TEXT,
  tag_value TEXT,
  control_name TEXT
);

CREATE TABLE qm_profile_autofill_default (
  int_name TEXT,
  disp_name TEXT,
  tag_name TEXT,
  control_name TEXT
);

CREATE TABLE qm_profile_custom (
  id INTEGER PRIMARY KEY,
  id_profile INTEGER,
  tag_name TEXT,
  tag_value TEXT
);
