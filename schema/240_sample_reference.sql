-- Sample reference rows: small, clearly fictitious stand-ins for the agency's
-- catalogues (questionnaires, hours violation types, recommendations, rating
-- texts, cargo tank references) so that every window and report has data to
-- work with in a fresh database. Load the agency's catalogues over them.
-- Rows the program relies on by value are named in the comments.


-- sample rows: federal violations of the hours-of-service catalogue
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, STATUS, TAG) VALUES ('395.  5(a)(  1)          1', '395.5(a)(1)', 'Passenger carrier driver driving more than 10 hours', 'C', 'Passenger carrier driver driving more than 10 hours.', 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, STATUS, TAG) VALUES ('395.  3(a)(  3)          1', '395.3(a)(3)', 'Requiring or permitting a property carrier driver to drive more than 11 hours', 'C', 'Requiring or permitting a property carrier driver to drive more than 11 hours.', 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, STATUS, TAG) VALUES ('395.  3(a)(  2)          1', '395.3(a)(2)', 'Property carrier driver driving after the 14th hour on duty', 'C', 'Property carrier driver driving after the 14th hour on duty.', 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, STATUS, TAG) VALUES ('395.  5(a)(  2)          1', '395.5(a)(2)', 'Passenger carrier driver driving after 15 hours on duty', 'C', 'Passenger carrier driver driving after 15 hours on duty.', 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, STATUS, TAG) VALUES ('395.  3(b)(  1)          1', '395.3(b)(1)', 'Requiring or permitting a driver to drive after 60 hours on duty in 7 days', 'C', 'Requiring or permitting a driver to drive after 60 hours on duty in 7 days.', 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, STATUS, TAG) VALUES ('395.  3(b)(  2)          1', '395.3(b)(2)', 'Requiring or permitting a driver to drive after 70 hours on duty in 8 days', 'C', 'Requiring or permitting a driver to drive after 70 hours on duty in 8 days.', 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, STATUS, TAG) VALUES ('395.  5(b)(  1)          1', '395.5(b)(1)', 'Passenger carrier driver driving after 60 hours on duty in 7 days', 'C', 'Passenger carrier driver driving after 60 hours on duty in 7 days.', 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, STATUS, TAG) VALUES ('395.  5(b)(  2)          1', '395.5(b)(2)', 'Passenger carrier driver driving after 70 hours on duty in 8 days', 'C', 'Passenger carrier driver driving after 70 hours on duty in 8 days.', 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, STATUS, TAG) VALUES ('395.  8(f)(  1)          1', '395.8(f)(1)', 'Drivers record of duty status not current', NULL, 'Drivers record of duty status not current.', 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, STATUS, TAG) VALUES ('396. 11(a)               1', '396.11(a)', 'Failing to require a driver to prepare a driver vehicle inspection report', 'C', 'Failing to require a driver to prepare a driver vehicle inspection report.', 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, STATUS, TAG) VALUES ('396. 11(c)(  2)          1', '396.11(c)(2)', 'Failing to retain driver vehicle inspection reports for 3 months', NULL, 'Failing to retain driver vehicle inspection reports for 3 months.', 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, STATUS, TAG) VALUES ('396. 11(b)               1', '396.11(b)', 'Driver vehicle inspection report incomplete or inaccurate', NULL, 'Driver vehicle inspection report incomplete or inaccurate.', 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, STATUS, TAG) VALUES ('396. 11(c)               1', '396.11(c)', 'Driver vehicle inspection report without mechanic signature', NULL, 'Driver vehicle inspection report without mechanic signature.', 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, STATUS, TAG) VALUES ('396. 11(c)(  1)          1', '396.11(c)(1)', 'Failing to correct defects noted on driver vehicle inspection report', 'C', 'Failing to correct defects noted on driver vehicle inspection report.', 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, STATUS, TAG) VALUES ('395.  8(e)               2', '395.8(e)', 'False reports of records of duty status (nominal)', NULL, 'False reports of records of duty status (nominal).', 'A', 'F');

-- sample rows: state list, pseudo-state ZZ
INSERT INTO VIOLST (VKEY, STATE, SECTION1, FEDEQUIV, FEDEQKEY, SHORTDSCPT, TAG) VALUES ('392.  2                  1', 'ZZ', '392.2', '392.2', '392.  2                  1', 'Operating a vehicle contrary to state law', 'F');

-- sample rows: hours violation types (the codes are relied on)
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('10', '0', 'Driving (passenger)', '395.  5(a)(  1)          1', 10, 0, 'T', 'T', 'T');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('10', '1', 'Driving (passenger)', '395.  5(a)(  1)          1', 15, 0, 'T', 'T', 'T');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('11', '0', 'Driving (property)', '395.  3(a)(  3)          1', 11, 0, 'T', 'T', 'T');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('11', '1', 'Driving (property)', '395.  3(a)(  3)          1', 15, 0, 'T', 'T', 'T');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('14', '0', 'On duty (property)', '395.  3(a)(  2)          1', 14, 0, 'T', 'T', 'T');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('14', '1', 'On duty (property)', '395.  3(a)(  2)          1', 20, 0, 'T', 'T', 'T');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('15', '0', 'On duty (passenger)', '395.  5(a)(  2)          1', 15, 0, 'T', 'T', 'T');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('15', '1', 'On duty (passenger)', '395.  5(a)(  2)          1', 20, 0, 'T', 'T', 'T');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('60', '0', '60 hours in 7 days', '395.  3(b)(  1)          1', 60, 0, 'T', 'T', 'T');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('60', '1', '60 hours in 7 days', '395.  3(b)(  1)          1', 70, 0, 'T', 'T', 'T');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('70', '0', '70 hours in 8 days', '395.  3(b)(  2)          1', 70, 0, 'T', 'T', 'T');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('70', '1', '70 hours in 8 days', '395.  3(b)(  2)          1', 80, 0, 'T', 'T', 'T');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('6B', '0', '60 hours in 7 days (passenger)', '395.  5(b)(  1)          1', 60, 0, 'T', 'T', 'T');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('6B', '1', '60 hours in 7 days (passenger)', '395.  5(b)(  1)          1', 70, 0, 'T', 'T', 'T');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('7B', '0', '70 hours in 8 days (passenger)', '395.  5(b)(  2)          1', 70, 0, 'T', 'T', 'T');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('7B', '1', '70 hours in 8 days (passenger)', '395.  5(b)(  2)          1', 80, 0, 'T', 'T', 'T');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('ML', '0', 'No record of duty status', '395.  8(a)               1', 0, 0, 'F', 'T', 'F');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('ML', '1', 'No record of duty status', '395.  8(a)               1', 0, 0, 'F', 'T', 'F');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('FM', '0', 'Form and manner', '395.  8(f)(  1)          1', 0, 0, 'F', 'T', 'F');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('FM', '1', 'Form and manner', '395.  8(f)(  1)          1', 0, 0, 'F', 'T', 'F');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('FL', '0', 'False log (critical)', '395.  8(e)               1', 0, 0, 'F', 'T', 'F');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('FL', '1', 'False log (critical)', '395.  8(e)               1', 0, 0, 'F', 'T', 'F');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('FN', '0', 'False log (nominal)', '395.  8(e)               2', 0, 0, 'F', 'T', 'F');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('FN', '1', 'False log (nominal)', '395.  8(e)               2', 0, 0, 'F', 'T', 'F');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('DM', '0', 'DVIR missing', '396. 11(c)(  2)          1', 0, 0, 'F', 'T', 'F');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('DM', '1', 'DVIR missing', '396. 11(c)(  2)          1', 0, 0, 'F', 'T', 'F');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('DR', '0', 'DVIR not prepared', '396. 11(a)               1', 0, 0, 'F', 'T', 'F');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('DR', '1', 'DVIR not prepared', '396. 11(a)               1', 0, 0, 'F', 'T', 'F');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('DI', '0', 'DVIR incomplete or inaccurate', '396. 11(b)               1', 0, 0, 'F', 'T', 'F');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('DI', '1', 'DVIR incomplete or inaccurate', '396. 11(b)               1', 0, 0, 'F', 'T', 'F');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('DS', '0', 'DVIR without mechanic signature', '396. 11(c)               1', 0, 0, 'F', 'T', 'F');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('DS', '1', 'DVIR without mechanic signature', '396. 11(c)               1', 0, 0, 'F', 'T', 'F');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('DC', '0', 'DVIR without corrective action', '396. 11(c)(  1)          1', 0, 0, 'F', 'T', 'F');
INSERT INTO HOS_VTYPES (VTYPE, ALASKA, DESCRIPTION, VKEY, HOURSAFTER, SEVERITY_DEDUCTION, SEVERITY, SUMMARY, HRSRPT) VALUES ('DC', '1', 'DVIR without corrective action', '396. 11(c)(  1)          1', 0, 0, 'F', 'T', 'F');

-- sample rows: false-log document titles
INSERT INTO FALSE_DOCUMENTS (KEYFALSEDOCUMENT, DOCUMENTTITLE) VALUES (1, 'Fuel Receipt');
INSERT INTO FALSE_DOCUMENTS (KEYFALSEDOCUMENT, DOCUMENTTITLE) VALUES (2, 'Toll Receipt');
INSERT INTO FALSE_DOCUMENTS (KEYFALSEDOCUMENT, DOCUMENTTITLE) VALUES (3, 'Bill of Lading');
INSERT INTO FALSE_DOCUMENTS (KEYFALSEDOCUMENT, DOCUMENTTITLE) VALUES (4, 'Dispatch Record');
INSERT INTO FALSE_DOCUMENTS (KEYFALSEDOCUMENT, DOCUMENTTITLE) VALUES (5, 'Weigh Station Record');
INSERT INTO FALSE_DOCUMENTS (KEYFALSEDOCUMENT, DOCUMENTTITLE) VALUES (6, 'Trip Report');

-- Violation groups ("All Violations" is relied on; "DQ" and "Positive Refused"
-- are the group titles the worksheets filter on).
INSERT INTO VIOLATION_GROUPS (KEYGROUP, GROUPTITLE) VALUES ('1', 'All Violations');
INSERT INTO VIOLATION_GROUPS (KEYGROUP, GROUPTITLE) VALUES ('2', 'DQ');
INSERT INTO VIOLATION_GROUPS (KEYGROUP, GROUPTITLE) VALUES ('3', 'Positive Refused');
INSERT INTO VIOLATION_GROUPS (KEYGROUP, GROUPTITLE) VALUES ('4', 'Hours of Service');
INSERT INTO VIOLATION_GROUPS (KEYGROUP, GROUPTITLE) VALUES ('5', 'Vehicle Maintenance');
INSERT INTO VIOLATION_GROUPS (KEYGROUP, GROUPTITLE) VALUES ('6', 'Hazardous Materials');

-- sample rows: recommendation groups and standard recommendations
INSERT INTO RECOMMENDATION_GROUPS (KEYGROUP, GROUPTITLE) VALUES ('1', 'General');
INSERT INTO RECOMMENDATION_GROUPS (KEYGROUP, GROUPTITLE) VALUES ('2', 'Drivers');
INSERT INTO RECOMMENDATION_GROUPS (KEYGROUP, GROUPTITLE) VALUES ('3', 'Hours of Service');
INSERT INTO RECOMMENDATION_GROUPS (KEYGROUP, GROUPTITLE) VALUES ('4', 'Vehicles');
INSERT INTO RECOMMENDATION_GROUPS (KEYGROUP, GROUPTITLE) VALUES ('5', 'Drug and Alcohol');
INSERT INTO RCMDSTD (RCMDKEY, SHORTTEXT, RCMDTEXT, SELECTED, GROUP1, GROUP2, LANGUAGE) VALUES ('s001', 'Maintain a driver qualification file for each driver', 'Maintain a complete driver qualification file for each driver you employ.', 'F', 'Drivers', NULL, 'E');
INSERT INTO RCMDSTD (RCMDKEY, SHORTTEXT, RCMDTEXT, SELECTED, GROUP1, GROUP2, LANGUAGE) VALUES ('s002', 'Require drivers to keep accurate records of duty status', 'Require every driver to prepare an accurate and current record of duty status for each day.', 'F', 'Hours of Service', NULL, 'E');
INSERT INTO RCMDSTD (RCMDKEY, SHORTTEXT, RCMDTEXT, SELECTED, GROUP1, GROUP2, LANGUAGE) VALUES ('s003', 'Set up a periodic vehicle inspection program', 'Inspect every vehicle at least once a year and keep the inspection reports.', 'F', 'Vehicles', NULL, 'E');
INSERT INTO RCMDSTD (RCMDKEY, SHORTTEXT, RCMDTEXT, SELECTED, GROUP1, GROUP2, LANGUAGE) VALUES ('s004', 'Implement a random testing program', 'Implement a random controlled substances and alcohol testing program.', 'F', 'Drug and Alcohol', NULL, 'E');
INSERT INTO RCMDSTD (RCMDKEY, SHORTTEXT, RCMDTEXT, SELECTED, GROUP1, GROUP2, LANGUAGE) VALUES ('s005', 'Mantenga un expediente para cada conductor', 'Mantenga un expediente completo de calificacion para cada conductor.', 'F', 'Drivers', NULL, 'S');

-- sample rows: safety audit questions (current set)
INSERT INTO SAREF (SAKEY, FACTOR, ORDER_, SECTION, CRITICAL, SHORTQ, LONGQ, BADANSWER, DOCUMENTS, DEFAULT_ANSWER, STATUS, PRIOR_STATUS, SWITCH_TO_CR) VALUES ('001', '1', 1, '387.7(a)', 'A', 'Does the carrier have the required minimum financial responsibility?', 'Does the carrier have the required minimum financial responsibility?', '0', 'Financial responsibility records', NULL, 'A', 'A', NULL);
INSERT INTO SAREF (SAKEY, FACTOR, ORDER_, SECTION, CRITICAL, SHORTQ, LONGQ, BADANSWER, DOCUMENTS, DEFAULT_ANSWER, STATUS, PRIOR_STATUS, SWITCH_TO_CR) VALUES ('002', '1', 2, '390.15(b)', NULL, 'Does the carrier keep an accident register?', 'Does the carrier keep an accident register?', '0', 'Accident register', NULL, 'A', 'A', NULL);
INSERT INTO SAREF (SAKEY, FACTOR, ORDER_, SECTION, CRITICAL, SHORTQ, LONGQ, BADANSWER, DOCUMENTS, DEFAULT_ANSWER, STATUS, PRIOR_STATUS, SWITCH_TO_CR) VALUES ('010', '2', 1, '391.51(a)', 'C', 'Does the carrier keep a qualification file for each driver?', 'Does the carrier keep a qualification file for each driver?', '0', 'Driver qualification files', NULL, 'A', 'A', NULL);
INSERT INTO SAREF (SAKEY, FACTOR, ORDER_, SECTION, CRITICAL, SHORTQ, LONGQ, BADANSWER, DOCUMENTS, DEFAULT_ANSWER, STATUS, PRIOR_STATUS, SWITCH_TO_CR) VALUES ('011', '2', 2, '382.305', 'C', 'Does the carrier have a random testing program?', 'Does the carrier have a random testing program?', '0', 'Testing program records', NULL, 'A', 'A', NULL);
INSERT INTO SAREF (SAKEY, FACTOR, ORDER_, SECTION, CRITICAL, SHORTQ, LONGQ, BADANSWER, DOCUMENTS, DEFAULT_ANSWER, STATUS, PRIOR_STATUS, SWITCH_TO_CR) VALUES ('020', '3', 1, '395.8(a)', 'C', 'Does the carrier require drivers to keep records of duty status?', 'Does the carrier require drivers to keep records of duty status?', '0', 'Records of duty status', NULL, 'A', 'A', NULL);
INSERT INTO SAREF (SAKEY, FACTOR, ORDER_, SECTION, CRITICAL, SHORTQ, LONGQ, BADANSWER, DOCUMENTS, DEFAULT_ANSWER, STATUS, PRIOR_STATUS, SWITCH_TO_CR) VALUES ('030', '4', 1, '396.17(a)', 'C', 'Are the carrier''s vehicles inspected periodically?', 'Are the carrier''s vehicles inspected periodically?', '0', 'Periodic inspection reports', NULL, 'A', 'A', NULL);
INSERT INTO SAREF (SAKEY, FACTOR, ORDER_, SECTION, CRITICAL, SHORTQ, LONGQ, BADANSWER, DOCUMENTS, DEFAULT_ANSWER, STATUS, PRIOR_STATUS, SWITCH_TO_CR) VALUES ('040', '5', 1, '177.817(a)', 'C', 'Are hazardous materials accompanied by shipping papers?', 'Are hazardous materials accompanied by shipping papers?', '0', 'Shipping papers', 'H', 'A', 'A', NULL);
INSERT INTO SAREF (SAKEY, FACTOR, ORDER_, SECTION, CRITICAL, SHORTQ, LONGQ, BADANSWER, DOCUMENTS, DEFAULT_ANSWER, STATUS, PRIOR_STATUS, SWITCH_TO_CR) VALUES ('050', '7', 1, '390.35', NULL, 'Are the carrier''s records free of false entries?', 'Are the carrier''s records free of false entries?', '0', 'All records', NULL, 'A', 'A', NULL);

-- sample rows: audit documents (QUESTKEYS: 10-character entries)
INSERT INTO SADOCREF (DOCKEY, GROUP_, TEXT_, QUESTKEYS, MISSING) VALUES ('01', 'A', 'Accident register', '002       ', 'F');
INSERT INTO SADOCREF (DOCKEY, GROUP_, TEXT_, QUESTKEYS, MISSING) VALUES ('02', 'B', 'Driver qualification files', '010       ', 'F');
INSERT INTO SADOCREF (DOCKEY, GROUP_, TEXT_, QUESTKEYS, MISSING) VALUES ('03', 'C', 'Periodic inspection reports', '030       ', 'F');
INSERT INTO SADOCREF (DOCKEY, GROUP_, TEXT_, QUESTKEYS, MISSING) VALUES ('04', 'D', 'Shipping papers', '040       ', 'F');

-- sample rows: security contact questions
INSERT INTO QUESTION_CATEGORIES (KEY_CATEGORY, DESCRIPTION) VALUES (1, 'Security Plan');
INSERT INTO QUESTION_CATEGORIES (KEY_CATEGORY, DESCRIPTION) VALUES (2, 'Personnel Security');
INSERT INTO QUESTIONS (KEY_QUESTION, SEQUENCE_NUMBER, FACTOR, KEY_QUESTION_CATEGORY, SECTION_NUMBER, CRITICAL, SHORT_QUESTION, LONG_QUESTION, BAD_ANSWER, SWITCH_TO_CR, EFFECTIVE, REQUIRED) VALUES (1, 1, '1', 1, '172.800(b)', NULL, 'Does the carrier have a security plan?', 'Does the carrier have a written security plan?', '0', 'F', '2003-03-25', 'T');
INSERT INTO QUESTIONS (KEY_QUESTION, SEQUENCE_NUMBER, FACTOR, KEY_QUESTION_CATEGORY, SECTION_NUMBER, CRITICAL, SHORT_QUESTION, LONG_QUESTION, BAD_ANSWER, SWITCH_TO_CR, EFFECTIVE, REQUIRED) VALUES (2, 2, '1', 1, '172.802(a)', NULL, 'Does the plan assess transportation risks?', 'Does the security plan include an assessment of transportation security risks?', '0', 'F', '2003-03-25', 'T');
INSERT INTO QUESTIONS (KEY_QUESTION, SEQUENCE_NUMBER, FACTOR, KEY_QUESTION_CATEGORY, SECTION_NUMBER, CRITICAL, SHORT_QUESTION, LONG_QUESTION, BAD_ANSWER, SWITCH_TO_CR, EFFECTIVE, REQUIRED) VALUES (3, 3, '2', 2, '172.704(a)(5)', NULL, 'Have employees had security training?', 'Have the hazmat employees received security awareness training?', '0', 'F', '2003-03-25', 'T');

-- sample rows: rating explanation and rating letter texts (the names are
-- relied on; the texts are placeholders for the agency's wording)
INSERT INTO DOCUMENTS (DOCUMENT_NAME, DOCUMENT_TEXT, DOCUMENT_TEXT2) VALUES ('Cond45HMP', 'Sample text of the Cond45HMP rating explanation.', 'Sample closing text of the Cond45HMP rating explanation.');
INSERT INTO DOCUMENTS (DOCUMENT_NAME, DOCUMENT_TEXT, DOCUMENT_TEXT2) VALUES ('Cond45', 'Sample text of the Cond45 rating explanation.', 'Sample closing text of the Cond45 rating explanation.');
INSERT INTO DOCUMENTS (DOCUMENT_NAME, DOCUMENT_TEXT, DOCUMENT_TEXT2) VALUES ('Cond60HMP', 'Sample text of the Cond60HMP rating explanation.', 'Sample closing text of the Cond60HMP rating explanation.');
INSERT INTO DOCUMENTS (DOCUMENT_NAME, DOCUMENT_TEXT, DOCUMENT_TEXT2) VALUES ('Cond60', 'Sample text of the Cond60 rating explanation.', 'Sample closing text of the Cond60 rating explanation.');
INSERT INTO DOCUMENTS (DOCUMENT_NAME, DOCUMENT_TEXT, DOCUMENT_TEXT2) VALUES ('IntraHMP', 'Sample text of the IntraHMP rating explanation.', 'Sample closing text of the IntraHMP rating explanation.');
INSERT INTO DOCUMENTS (DOCUMENT_NAME, DOCUMENT_TEXT, DOCUMENT_TEXT2) VALUES ('CondSt', 'Sample text of the CondSt rating explanation.', 'Sample closing text of the CondSt rating explanation.');
INSERT INTO DOCUMENTS (DOCUMENT_NAME, DOCUMENT_TEXT, DOCUMENT_TEXT2) VALUES ('Sat', 'Sample text of the Sat rating explanation.', 'Sample closing text of the Sat rating explanation.');
INSERT INTO DOCUMENTS (DOCUMENT_NAME, DOCUMENT_TEXT, DOCUMENT_TEXT2) VALUES ('SatSt', 'Sample text of the SatSt rating explanation.', 'Sample closing text of the SatSt rating explanation.');
INSERT INTO DOCUMENTS (DOCUMENT_NAME, DOCUMENT_TEXT, DOCUMENT_TEXT2) VALUES ('Unsat45HMP', 'Sample text of the Unsat45HMP rating explanation.', 'Sample closing text of the Unsat45HMP rating explanation.');
INSERT INTO DOCUMENTS (DOCUMENT_NAME, DOCUMENT_TEXT, DOCUMENT_TEXT2) VALUES ('Unsat45', 'Sample text of the Unsat45 rating explanation.', 'Sample closing text of the Unsat45 rating explanation.');
INSERT INTO DOCUMENTS (DOCUMENT_NAME, DOCUMENT_TEXT, DOCUMENT_TEXT2) VALUES ('Unsat60HMP', 'Sample text of the Unsat60HMP rating explanation.', 'Sample closing text of the Unsat60HMP rating explanation.');
INSERT INTO DOCUMENTS (DOCUMENT_NAME, DOCUMENT_TEXT, DOCUMENT_TEXT2) VALUES ('Unsat60', 'Sample text of the Unsat60 rating explanation.', 'Sample closing text of the Unsat60 rating explanation.');
INSERT INTO DOCUMENTS (DOCUMENT_NAME, DOCUMENT_TEXT, DOCUMENT_TEXT2) VALUES ('UnsatFol', 'Sample text of the UnsatFol rating explanation.', 'Sample closing text of the UnsatFol rating explanation.');
INSERT INTO DOCUMENTS (DOCUMENT_NAME, DOCUMENT_TEXT, DOCUMENT_TEXT2) VALUES ('UnsatSt', 'Sample text of the UnsatSt rating explanation.', 'Sample closing text of the UnsatSt rating explanation.');
INSERT INTO DOCUMENTS (DOCUMENT_NAME, DOCUMENT_TEXT, DOCUMENT_TEXT2) VALUES ('CondST', 'Sample text of the CondST rating explanation.', 'Sample closing text of the CondST rating explanation.');
INSERT INTO DOCUMENTS (DOCUMENT_NAME, DOCUMENT_TEXT, DOCUMENT_TEXT2) VALUES ('UnsatST', 'Sample text of the UnsatST rating explanation.', 'Sample closing text of the UnsatST rating explanation.');
INSERT INTO DOCUMENTS (DOCUMENT_NAME, DOCUMENT_TEXT, DOCUMENT_TEXT2) VALUES ('SatST', 'Sample text of the SatST rating explanation.', 'Sample closing text of the SatST rating explanation.');

-- sample rows: drug and alcohol questions (question 12 is the random testing question)
INSERT INTO DRUGWKS_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, VKEY) VALUES (1, 'Failing to implement an alcohol and/or controlled substances testing program', 'Program', '382.115(a)               1');
INSERT INTO DRUGWKS_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, VKEY) VALUES (2, 'Failing to provide drivers with educational materials', 'Program', '382.601(b)               1');
INSERT INTO DRUGWKS_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, VKEY) VALUES (3, 'Failing to designate a person to answer driver questions', 'Program', '382.601(b)(  1)          1');
INSERT INTO DRUGWKS_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, VKEY) VALUES (12, 'Failing to implement a random testing program', 'Random', '382.305                  1');
INSERT INTO DRUGWKS_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, VKEY) VALUES (13, 'Failing to conduct random tests at the required rate', 'Random', '382.305(b)(  2)          1');
INSERT INTO DRUGWKS_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, VKEY) VALUES (4, 'Failing to have a policy on the misuse of alcohol and controlled substances', 'Program', '382.601(a)               1');
INSERT INTO DRUGWKS_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, VKEY) VALUES (5, 'Failing to keep records of the alcohol and controlled substances testing program', 'Program', '382.401(a)               1');
INSERT INTO DRUGWKS_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, VKEY) VALUES (14, 'Failing to select drivers for random testing by a scientifically valid method', 'Random', '382.305(i)               1');
INSERT INTO DRUGWKS_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, VKEY) VALUES (15, 'Failing to spread random tests reasonably throughout the year', 'Random', '382.305(k)               1');

-- sample rows: driver qualification questions and answers
INSERT INTO DQWORKSHEET_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, ADDITIONALINFO, SEQUENCE) VALUES ('001', 'Driver''s application for employment', 'Hire Related', NULL, 1);
INSERT INTO DQWORKSHEET_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, ADDITIONALINFO, SEQUENCE) VALUES ('002', 'Medical examiner''s certificate', 'Medical', 'Expiration Date', 2);
INSERT INTO DQWORKSHEET_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, ADDITIONALINFO, SEQUENCE) VALUES ('003', 'Annual review of driving record', 'Annual', NULL, 3);
INSERT INTO DQWORKSHEET_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, ANSWERDESCRIPTION, VKEY, IS_DEFAULT, IS_NOTAPPLICABLE) VALUES ('001', '001', '01', 'In file', NULL, 'T', 'F');
INSERT INTO DQWORKSHEET_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, ANSWERDESCRIPTION, VKEY, IS_DEFAULT, IS_NOTAPPLICABLE) VALUES ('002', '001', '02', 'Missing', '391. 51(a)               1', 'F', 'F');
INSERT INTO DQWORKSHEET_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, ANSWERDESCRIPTION, VKEY, IS_DEFAULT, IS_NOTAPPLICABLE) VALUES ('003', '001', '03', 'Not applicable', NULL, 'F', 'T');
INSERT INTO DQWORKSHEET_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, ANSWERDESCRIPTION, VKEY, IS_DEFAULT, IS_NOTAPPLICABLE) VALUES ('004', '002', '01', 'Valid', NULL, 'T', 'F');
INSERT INTO DQWORKSHEET_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, ANSWERDESCRIPTION, VKEY, IS_DEFAULT, IS_NOTAPPLICABLE) VALUES ('005', '002', '02', 'Missing or expired', '391. 45(a)               1', 'F', 'F');
INSERT INTO DQWORKSHEET_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, ANSWERDESCRIPTION, VKEY, IS_DEFAULT, IS_NOTAPPLICABLE) VALUES ('006', '003', '01', 'Done', NULL, 'T', 'F');
INSERT INTO DQWORKSHEET_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, ANSWERDESCRIPTION, VKEY, IS_DEFAULT, IS_NOTAPPLICABLE) VALUES ('007', '003', '02', 'Not done', '391. 51(a)               1', 'F', 'F');

-- sample rows: household goods questions and answers
INSERT INTO HHGWKS_QUESTIONS (KEYQUESTION, HHG_TYPE, CATEGORY, GROUPS, QUESTION, SEQUENCE, VKEY) VALUES ('1', 'G', 'General', NULL, 'Failing to maintain an arbitration program', 1, '375.211(a)               1');
INSERT INTO HHGWKS_QUESTIONS (KEYQUESTION, HHG_TYPE, CATEGORY, GROUPS, QUESTION, SEQUENCE, VKEY) VALUES ('2', 'S', 'Shipment', 'Estimate', 'Written estimate provided', 1, NULL);
INSERT INTO HHGWKS_QUESTIONS (KEYQUESTION, HHG_TYPE, CATEGORY, GROUPS, QUESTION, SEQUENCE, VKEY) VALUES ('3', 'L', 'Loss and Damage', NULL, 'Claim acknowledged within 30 days', 1, NULL);
INSERT INTO HHGWKS_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, ANSWERDESCRIPTION, VKEY, IS_DEFAULT, IS_NOTAPPLICABLE, HHG_TYPE) VALUES ('001', '2', '01', 'No', '375.401(a)               1', 'F', 'F', 'S');
INSERT INTO HHGWKS_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, ANSWERDESCRIPTION, VKEY, IS_DEFAULT, IS_NOTAPPLICABLE, HHG_TYPE) VALUES ('002', '2', '02', 'Yes', NULL, 'T', 'F', 'S');
INSERT INTO HHGWKS_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, ANSWERDESCRIPTION, VKEY, IS_DEFAULT, IS_NOTAPPLICABLE, HHG_TYPE) VALUES ('003', '3', '01', 'No', '370.  5(a)               1', 'F', 'F', 'L');
INSERT INTO HHGWKS_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, ANSWERDESCRIPTION, VKEY, IS_DEFAULT, IS_NOTAPPLICABLE, HHG_TYPE) VALUES ('004', '3', '02', 'Yes', NULL, 'T', 'F', 'L');

-- sample rows: hazardous materials questions
INSERT INTO HMWKS_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, VKEY) VALUES (1, 'Failing to register with the hazardous materials registration program', 'General', '107.608(a)               1');
INSERT INTO HMWKS_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, VKEY) VALUES (2, 'Hazmat employee not trained', 'Training', '172.704(a)               1');
INSERT INTO HMWKS_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, VKEY) VALUES (3, 'Shipping paper without proper shipping name', 'Shipping Paper - Shipper', '172.202(a)(  1)          1');
INSERT INTO HMWKS_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, VKEY) VALUES (4, 'Shipping paper not within reach of the driver', 'Shipping Paper - Carrier', '177.817(e)               1');
INSERT INTO HMWKS_QUESTIONS (KEYQUESTION, QUESTION, CATEGORY, VKEY) VALUES (5, 'Emergency response information missing', 'Missing', '172.602(a)               1');

-- Cargo tank types (the manufacturing questions expect MC331, MC338, NVR406,
-- NVR407 and NVR412); the NOTMA marks are sample values.
INSERT INTO TANKREF (TANKTYPE, NOTMA) VALUES ('MC306', '1');
INSERT INTO TANKREF (TANKTYPE, NOTMA) VALUES ('MC307', '1');
INSERT INTO TANKREF (TANKTYPE, NOTMA) VALUES ('MC312', '1');
INSERT INTO TANKREF (TANKTYPE, NOTMA) VALUES ('MC331', '0');
INSERT INTO TANKREF (TANKTYPE, NOTMA) VALUES ('MC338', '0');
INSERT INTO TANKREF (TANKTYPE, NOTMA) VALUES ('NVR406', '0');
INSERT INTO TANKREF (TANKTYPE, NOTMA) VALUES ('NVR407', '0');
INSERT INTO TANKREF (TANKTYPE, NOTMA) VALUES ('NVR412', '0');

-- sample rows: test procedure items (KEY_ = procedure digit + item letter)
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('1A', 'V1 - Sample test procedure item 1');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('1B', 'V2 - Sample test procedure item 2');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('1C', 'V3 - Sample test procedure item 3');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('1D', 'V4 - Sample test procedure item 4');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('1E', 'V5 - Sample test procedure item 5');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('1F', 'V6 - Sample test procedure item 6');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('1G', 'V7 - Sample test procedure item 7');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('1H', 'V8 - Sample test procedure item 8');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('1I', 'V9 - Sample test procedure item 9');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('1J', 'V10 - Sample test procedure item 10');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('1K', 'V11 - Sample test procedure item 11');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('1L', 'V12 - Sample test procedure item 12');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('2A', 'I1 - Sample test procedure item 1');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('2B', 'I2 - Sample test procedure item 2');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('2C', 'I3 - Sample test procedure item 3');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('2D', 'I4 - Sample test procedure item 4');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('3A', 'K1 - Sample test procedure item 1');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('3B', 'K2 - Sample test procedure item 2');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('3C', 'K3 - Sample test procedure item 3');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('3D', 'K4 - Sample test procedure item 4');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('3E', 'K5 - Sample test procedure item 5');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('3F', 'K6 - Sample test procedure item 6');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('3G', 'K7 - Sample test procedure item 7');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('3H', 'K8 - Sample test procedure item 8');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('3I', 'K9 - Sample test procedure item 9');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('4A', 'L1 - Sample test procedure item 1');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('4B', 'L2 - Sample test procedure item 2');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('4C', 'L3 - Sample test procedure item 3');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('4D', 'L4 - Sample test procedure item 4');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('5A', 'T1 - Sample test procedure item 1');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('5B', 'T2 - Sample test procedure item 2');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('5C', 'T3 - Sample test procedure item 3');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('5D', 'T4 - Sample test procedure item 4');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('5E', 'T5 - Sample test procedure item 5');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('5F', 'T6 - Sample test procedure item 6');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('5G', 'T7 - Sample test procedure item 7');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('5H', 'T8 - Sample test procedure item 8');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('5I', 'T9 - Sample test procedure item 9');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('5J', 'T10 - Sample test procedure item 10');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('5K', 'T11 - Sample test procedure item 11');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('5L', 'T12 - Sample test procedure item 12');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('6A', 'P1 - Sample test procedure item 1');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('6B', 'P2 - Sample test procedure item 2');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('6C', 'P3 - Sample test procedure item 3');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('6D', 'P4 - Sample test procedure item 4');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('6E', 'P5 - Sample test procedure item 5');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('6F', 'P6 - Sample test procedure item 6');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('6G', 'P7 - Sample test procedure item 7');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('6H', 'P8 - Sample test procedure item 8');
INSERT INTO TESTPROC (KEY_, SHORTTXT) VALUES ('6I', 'P9 - Sample test procedure item 9');

-- sample rows: cargo tank inspection questions
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'V', 1, 'External visual item 1', 'Sample external visual inspection question 1.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'V', 2, 'External visual item 2', 'Sample external visual inspection question 2.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'I', 1, 'Internal visual item 1', 'Sample internal visual inspection question 1.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'I', 2, 'Internal visual item 2', 'Sample internal visual inspection question 2.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'K', 1, 'Leakage item 1', 'Sample leakage inspection question 1.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'K', 2, 'Leakage item 2', 'Sample leakage inspection question 2.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'L', 1, 'Lining item 1', 'Sample lining inspection question 1.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'L', 2, 'Lining item 2', 'Sample lining inspection question 2.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'T', 1, 'Thickness item 1', 'Sample thickness inspection question 1.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'T', 2, 'Thickness item 2', 'Sample thickness inspection question 2.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'P', 1, 'Pressure item 1', 'Sample pressure inspection question 1.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'P', 2, 'Pressure item 2', 'Sample pressure inspection question 2.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', '@', 1, 'Select an inspection type', 'Select an inspection type to see its questions.');

-- sample rows: cargo tank facility positions
INSERT INTO CTFR_POSITIONS (KEY_POSITION, DESCRIPTION) VALUES ('1', 'Quality Control');
INSERT INTO CTFR_POSITIONS (KEY_POSITION, DESCRIPTION) VALUES ('2', 'Welding');
INSERT INTO CTFR_POSITIONS (KEY_POSITION, DESCRIPTION) VALUES ('3', 'Testing and Inspection');
INSERT INTO CTFR_POSITIONS (KEY_POSITION, DESCRIPTION) VALUES ('4', 'Record Keeping');
