-- Worksheet violation synchroniser: a compliance review whose worksheets
-- hold findings, and a safety audit, which is never synchronised.
INSERT INTO REVIEW (REVKEY, NAME_, REVTYPE, S_B) VALUES ('ZZ0000-03401', 'Kestrel Haulage Sync Test', 'C', 'C');
INSERT INTO REVIEW (REVKEY, NAME_, REVTYPE, S_B) VALUES ('ZZ0000-03402', 'Marten Freight Audit', 'A', 'C');
INSERT INTO DRDATA (REVKEY, DRKEY, LNAME, FNAME, DRUG, HRS, V11F, C11F) VALUES ('ZZ0000-03401', '00001', 'Abbot', 'Ray', 'T', 'T', 2, 5);
INSERT INTO DRDATA (REVKEY, DRKEY, LNAME, FNAME, DRUG, HRS, V11F, C11F) VALUES ('ZZ0000-03401', '00002', 'Birch', 'Lena', 'T', 'T', 0, 3);
-- Random testing answered "violation" in the drug and alcohol questionnaire.
INSERT INTO DRUGWKS_ANSWERS (REVKEY, KEYQUESTION, ANSWER, NUMBERDISCOVERED, NUMBERCHECKED, DRIVERSINVIOLATION, DRIVERSCHECKED) VALUES ('ZZ0000-03401', 12, 'T', 1, 1, 1, 1);
-- A violation typed into Part B by hand that the worksheets no longer show.
INSERT INTO VIOLDATA (REVKEY, FEDSTATE, SOURCE, VKEY, SECTION1_F, VIOLDSCV, VIOLCHKD, DRVHINVIOL, DRVHCHKD) VALUES ('ZZ0000-03401', 'F', 'US', '382.115(a)               1', '382.115(a)', 1, 1, 1, 1);
