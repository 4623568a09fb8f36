-- Notes list and review spell check: review ZZ0000-06001 holds a note of
-- every note source (one per SPELL_CHECK source, and "ZQ", which has no
-- SPELL_CHECK row), the items the item notes belong to, a note without text
-- (removed when the list opens) and one without a second source (becomes
-- "XX"). ZZ0000-06002 keeps a note without text that no one touches.
INSERT INTO REVIEW (REVKEY, NAME_, REVTYPE, S_B) VALUES ('ZZ0000-06001', 'Notes Test Freight', 'C', 'C');
INSERT INTO REVIEW (REVKEY, NAME_, REVTYPE, S_B) VALUES ('ZZ0000-06002', 'Other Notes Review', 'C', 'C');
INSERT INTO DRDATA (REVKEY, DRKEY, LNAME, FNAME, DQ) VALUES ('ZZ0000-06001', '00001', 'Nash', 'Nora', 'T');
INSERT INTO ACCIDENTWKS_DATA (REVKEY, KEY_ACCIDENT, REPORT_NUMBER) VALUES ('ZZ0000-06001', 1, 'AR-1001');
INSERT INTO HMWKS_SHIPPING_PAPER_DATA (REVKEY, KEY_SHIPPING_PAPER, SHIPPING_PAPER_NUMBER) VALUES ('ZZ0000-06001', 1, 'SP-2002');
INSERT INTO HHGWKS_SHIPMENT_DATA (REVKEY, KEYSHIPMENT, SHIPMENTNUMBER) VALUES ('ZZ0000-06001', '00001', 'SH-3003');
INSERT INTO HHGWKS_LOSSDAMAGE_DATA (REVKEY, KEYLOSSDAMAGE, KEYSHIPMENT, CLAIMNUMBER) VALUES ('ZZ0000-06001', '00001', '00001', 'CL-4004');
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06001', 'PA', 'X', 'Part A', 'The carrier recieved the notice.');
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06001', 'PB', 'X', 'Part B', 'Part B note.');
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06001', 'SC', 'X', 'SCR', 'SCR note.');
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06001', 'RC', 'X', 'Recommendations', 'Recommendation note.');
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06001', 'PC', 'X', 'Part C', 'Part C note.');
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06001', 'CT', 'X', 'CTFR', 'Cargo tank note.');
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06001', 'IR', 'X', 'Inactivation Request', 'Inactivation note.');
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06001', 'DL', '00001', 'Driver', 'Nora drives nights.');
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06001', 'HR', 'X', 'Hours of Service', 'Hours note.');
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06001', 'DR', 'X', 'Drug and Alcohol', 'Drug and alcohol note.');
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06001', 'DQ', 'X', 'Driver Qualification', 'Qualification note.');
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06001', 'AW', 'X', 'Accident Worksheet', 'Accident worksheet note.');
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06001', 'AC', '1', 'Accident', 'Accident AR-1001 note.');
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06001', 'HG', 'X', 'Household Goods', 'Household goods note.');
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06001', 'SH', '00001', 'Shipment', 'Shipment note.');
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06001', 'LD', '00001', 'Loss and Damage Claim', 'Claim note.');
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06001', 'HM', 'X', 'Hazardous Materials', 'Hazardous materials note.');
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06001', 'SP', '1', 'Shipping Paper', 'Shipping paper note.');
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06001', 'ZQ', 'X', 'Unknown', 'A note of no known source.');
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06001', 'HM', NULL, 'Hazardous Materials', 'A note without a second source.');
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06001', 'HG', '7', 'Household Goods', NULL);
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('ZZ0000-06002', 'PA', 'X', 'Part A', NULL);
INSERT INTO VIOLDATA (REVKEY, VKEY, SECTION1_F, FEDSTATE, SOURCE, DESCRIPTN, EXAMPLE) VALUES ('ZZ0000-06001', '395.  8(a)               1', '395.8(a)', 'F', 'B', 'Failing to require a driver to make a record of duty status.', 'Driver Nora Nash had no record for 3 days.');
