-- sample rows: one more hazardous materials question per category, so that
-- each question grid of the worksheet shows several rows.
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, GROUP1, GROUP2, STATUS, TAG) VALUES ('172.704(c)               1', '172.704(c)', 'Hazmat employee without recurrent training', NULL, 'Hazmat employee without recurrent training.', NULL, NULL, 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, GROUP1, GROUP2, STATUS, TAG) VALUES ('172.201(d)               1', '172.201(d)', 'Shipping paper without emergency telephone number', NULL, 'Shipping paper without emergency telephone number.', NULL, NULL, 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, GROUP1, GROUP2, STATUS, TAG) VALUES ('177.817(d)               1', '177.817(d)', 'Shipping paper not kept in the cab', NULL, 'Shipping paper not kept in the cab.', NULL, NULL, 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, GROUP1, GROUP2, STATUS, TAG) VALUES ('172.203(c)               1', '172.203(c)', 'Hazardous substance not identified', NULL, 'Hazardous substance not identified.', NULL, NULL, 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, GROUP1, GROUP2, STATUS, TAG) VALUES ('107.620(b)               1', '107.620(b)', 'Registration records not kept', NULL, 'Registration records not kept.', NULL, NULL, 'A', 'F');

INSERT INTO HMWKS_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, VKEY) VALUES (6, 'Failing to keep registration records', 'General', '107.620(b)               1');
INSERT INTO HMWKS_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, VKEY) VALUES (7, 'Hazmat employee without recurrent training', 'Training', '172.704(c)               1');
INSERT INTO HMWKS_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, VKEY) VALUES (8, 'Shipping paper without emergency telephone number', 'Shipping Paper - Shipper', '172.201(d)               1');
INSERT INTO HMWKS_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, VKEY) VALUES (9, 'Shipping paper not kept in the cab', 'Shipping Paper - Carrier', '177.817(d)               1');
INSERT INTO HMWKS_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, VKEY) VALUES (10, 'Hazardous substance not identified', 'Missing', '172.203(c)               1');
