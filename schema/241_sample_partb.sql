-- Part B sample catalogues: federal rows beyond the worksheet and hours rows
-- (groups, notes, example and rating texts, one rescinded and one not yet in
-- force), a state list for two states plus the pseudo-state "ZZ", and custom
-- violations in two groups. Clearly fictitious; load the agency's catalogues
-- over them.

-- sample rows: group titles of the sample catalogues (one holds an apostrophe)
INSERT INTO VIOLATION_GROUPS (KEYGROUP, GROUPTITLE) VALUES ('7', 'Driver''s Records');

-- sample rows: groups of the federal rows shipped before
UPDATE VIOLUS SET GROUP1 = 'Hours of Service' WHERE VKEY STARTING WITH '395.' AND GROUP1 IS NULL;
UPDATE VIOLUS SET GROUP1 = 'Vehicle Maintenance' WHERE VKEY STARTING WITH '396.' AND GROUP1 IS NULL;
UPDATE VIOLUS SET GROUP1 = 'Hazardous Materials' WHERE (VKEY STARTING WITH '17' OR VKEY STARTING WITH '107.') AND GROUP1 IS NULL;
UPDATE VIOLUS SET NOTE = 'Sample note: count each driver file checked once.', EXINSTR = 'Sample example instructions: name the driver and what the file lacks.', RATING = 'Sample rating information: a critical violation of the driver factor.' WHERE VKEY = '391. 51(a)               1';
UPDATE VIOLUS SET NOTE = 'Sample note: count the records of duty status checked.', EXINSTR = 'Sample example instructions: give the driver and the dates without a record.' WHERE VKEY = '395.  8(a)               1';

-- sample rows: further federal violations
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, GROUP1, EFFECTIVE_DATE, RESCIND_DATE, NOTE, EXINSTR, RATING, STATUS, TAG) VALUES ('393.  9(a)               1', '393.9(a)', 'Inoperative required lamps', NULL, 'Inoperative required lamps.', 'Vehicle Maintenance', NULL, NULL, 'Sample note: count each vehicle once.', 'Sample example instructions: name the vehicle and the lamp.', 'Sample rating information: counts in the vehicle factor.', 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, GROUP1, EFFECTIVE_DATE, RESCIND_DATE, NOTE, EXINSTR, RATING, STATUS, TAG) VALUES ('391. 23(a)               1', '391.23(a)', 'Failing to investigate a driver''s background', 'C', 'Failing to investigate a driver''s background.', 'Driver''s Records', NULL, NULL, 'Sample note: the inquiries cover the last three years.', 'Sample example instructions: name the driver whose inquiries are missing.', 'Sample rating information: critical in the driver factor.', 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, GROUP1, EFFECTIVE_DATE, RESCIND_DATE, NOTE, EXINSTR, RATING, STATUS, TAG) VALUES ('391. 11(a)               1', '391.11(a)', 'Using an unqualified driver', NULL, 'Using an unqualified driver.', 'DQ', '2000-01-01', NULL, NULL, NULL, NULL, 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, GROUP1, EFFECTIVE_DATE, RESCIND_DATE, NOTE, EXINSTR, RATING, STATUS, TAG) VALUES ('392.  9a(a)              1', '392.9a(a)', 'Operating without the required operating authority (rescinded sample)', NULL, 'Operating without the required operating authority (rescinded sample).', NULL, NULL, '2001-01-01', NULL, NULL, NULL, 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, GROUP1, EFFECTIVE_DATE, RESCIND_DATE, NOTE, EXINSTR, RATING, STATUS, TAG) VALUES ('390.201(a)               1', '390.201(a)', 'Sample regulation not yet in force', NULL, 'Sample regulation not yet in force.', NULL, '2099-01-01', NULL, NULL, NULL, NULL, 'A', 'F');

-- sample rows: state list (two states; "ZZ" when no state is chosen)
INSERT INTO VIOLST (VKEY, STATE, SECTION1, FEDEQUIV, FEDEQKEY, SHORTDSCPT, DESCRIPTN, GROUP1, NOTE, EXINSTR, TAG) VALUES ('MD 25-111                1', 'MD', '25-111', '391.51(a)', '391. 51(a)               1', 'Failing to keep a driver file (Maryland sample)', 'Failing to keep a driver file (Maryland sample).', 'DQ', 'Sample Maryland note.', 'Sample Maryland example instructions.', 'F');
INSERT INTO VIOLST (VKEY, STATE, SECTION1, FEDEQUIV, FEDEQKEY, SHORTDSCPT, DESCRIPTN, GROUP1, NOTE, EXINSTR, TAG) VALUES ('MD 25-210                1', 'MD', '25-210', '395.8(a)', '395.  8(a)               1', 'No record of duty status (Maryland sample)', 'No record of duty status (Maryland sample).', 'Hours of Service', NULL, NULL, 'F');
INSERT INTO VIOLST (VKEY, STATE, SECTION1, FEDEQUIV, FEDEQKEY, SHORTDSCPT, DESCRIPTN, GROUP1, NOTE, EXINSTR, TAG) VALUES ('VA 46.2-1001             1', 'VA', '46.2-1001', '396.17(a)', '396. 17(a)               1', 'Vehicle not periodically inspected (Virginia sample)', 'Vehicle not periodically inspected (Virginia sample).', 'Vehicle Maintenance', NULL, NULL, 'F');
INSERT INTO VIOLST (VKEY, STATE, SECTION1, FEDEQUIV, FEDEQKEY, SHORTDSCPT, DESCRIPTN, GROUP1, NOTE, EXINSTR, TAG) VALUES ('VA 52-8.4                1', 'VA', '52-8.4', '391.51(a)', '391. 51(a)               1', 'Failing to keep a driver file (Virginia sample)', 'Failing to keep a driver file (Virginia sample).', 'DQ', NULL, NULL, 'F');
INSERT INTO VIOLST (VKEY, STATE, SECTION1, FEDEQUIV, FEDEQKEY, SHORTDSCPT, DESCRIPTN, GROUP1, NOTE, EXINSTR, TAG) VALUES ('ST 10.1                  1', 'ZZ', '10.1', NULL, NULL, 'Operating without a state hazardous materials permit (sample)', 'Operating without a state hazardous materials permit (sample).', 'Hazardous Materials', 'Sample note of the state list.', NULL, 'F');

-- sample rows: custom violations in two groups
INSERT INTO VIOLCM (VKEY, SECTION1, FEDSTATE, SHORTDSCPT, DESCRIPTN, FEDEQUIV, FEDEQKEY, GROUP1, TAG) VALUES ('390. 99(a)               1', '390.99(a)', 'F', 'Custom: failing to post the company safety policy', 'Custom: failing to post the company safety policy.', NULL, NULL, 'DQ', 'F');
INSERT INTO VIOLCM (VKEY, SECTION1, FEDSTATE, SHORTDSCPT, DESCRIPTN, FEDEQUIV, FEDEQKEY, GROUP1, TAG) VALUES ('MD 99-1                  1', '99-1', 'S', 'Custom: state log book rule', 'Custom: state log book rule.', '395.8(a)', '395.  8(a)               1', 'Hours of Service', 'F');
