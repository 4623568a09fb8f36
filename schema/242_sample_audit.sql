-- Audit and SCR sample questions beyond the first set: audit questions of the
-- previous set only and of the current set only, a Not-Applicable default
-- ("H") outside the HM group, a finding that turns the audit into a
-- compliance review, required documents with several questions and the "("
-- form, and SCR questions of three factors with date windows, every kind of
-- incorrect response and required answers. Clearly fictitious samples.

-- sample rows: audit questions
INSERT INTO SAREF (SAKEY, FACTOR, ORDER_, SECTION, CRITICAL, SHORTQ, LONGQ, BADANSWER, QUESTGUIDE, DOCUMENTS, DEFAULT_ANSWER, STATUS, PRIOR_STATUS, SWITCH_TO_CR) VALUES ('012', '2', 3, '391.45(a)', 'C', 'Are drivers medically certified?', 'Are all drivers medically examined and certified?', '0', 'Sample guidance: look at the medical certificates.', 'Medical certificates', NULL, 'A', 'A', '1');
INSERT INTO SAREF (SAKEY, FACTOR, ORDER_, SECTION, CRITICAL, SHORTQ, LONGQ, BADANSWER, DOCUMENTS, DEFAULT_ANSWER, STATUS, PRIOR_STATUS, SWITCH_TO_CR) VALUES ('013', '2', 4, '391.11(a)', NULL, 'Are drivers qualified? (previous set)', 'Are all drivers qualified to drive? (previous set only)', '0', 'Driver files', NULL, 'I', 'A', NULL);
INSERT INTO SAREF (SAKEY, FACTOR, ORDER_, SECTION, CRITICAL, SHORTQ, LONGQ, BADANSWER, DOCUMENTS, DEFAULT_ANSWER, STATUS, PRIOR_STATUS, SWITCH_TO_CR) VALUES ('014', '2', 4, '391.11(b)(2)', NULL, 'Do drivers read and speak English? (current set)', 'Can every driver read and speak English sufficiently? (current set only)', '0', 'Road tests', NULL, 'A', NULL, NULL);
INSERT INTO SAREF (SAKEY, FACTOR, ORDER_, SECTION, CRITICAL, SHORTQ, LONGQ, BADANSWER, DOCUMENTS, DEFAULT_ANSWER, STATUS, PRIOR_STATUS, SWITCH_TO_CR) VALUES ('021', '3', 2, '397.5', NULL, 'Are hazardous loads attended?', 'Are vehicles with hazardous loads attended at all times?', '0', 'Dispatch records', 'H', 'A', 'A', NULL);
INSERT INTO SAREF (SAKEY, FACTOR, ORDER_, SECTION, CRITICAL, SHORTQ, LONGQ, BADANSWER, DOCUMENTS, DEFAULT_ANSWER, STATUS, PRIOR_STATUS, SWITCH_TO_CR) VALUES ('041', '5', 2, '172.704(a)', 'C', 'Are hazmat employees trained?', 'Are all hazmat employees trained and tested?', '0', 'Training records', 'H', 'A', 'A', '2');

-- sample rows: required documents (several questions, the "(" form, and an
-- entry naming an unknown question)
INSERT INTO SADOCREF (DOCKEY, GROUP_, TEXT_, QUESTKEYS, MISSING) VALUES ('05', 'B', 'Driver medical certificates', '012       010       ', 'F');
INSERT INTO SADOCREF (DOCKEY, GROUP_, TEXT_, QUESTKEYS, MISSING) VALUES ('06', 'B', 'Driver road tests', '014(02    013       ', 'F');
INSERT INTO SADOCREF (DOCKEY, GROUP_, TEXT_, QUESTKEYS, MISSING) VALUES ('07', 'A', 'Insurance papers', '001       999       ', 'F');

-- sample rows: SCR questions
INSERT INTO QUESTION_CATEGORIES (KEY_CATEGORY, DESCRIPTION) VALUES (3, 'En Route Security');
INSERT INTO QUESTIONS (KEY_QUESTION, SEQUENCE_NUMBER, FACTOR, KEY_QUESTION_CATEGORY, SECTION_NUMBER, CRITICAL, SHORT_QUESTION, LONG_QUESTION, BAD_ANSWER, GUIDANCE, SWITCH_TO_CR, EFFECTIVE, EXPIRES, REQUIRED) VALUES (4, 4, '2', 2, '172.804', NULL, 'Are employees checked before hire? (until 2010)', 'Are new employees checked before they are hired? (in force until 2010)', '1', NULL, 'F', '2003-03-25', '2010-12-31', 'T');
INSERT INTO QUESTIONS (KEY_QUESTION, SEQUENCE_NUMBER, FACTOR, KEY_QUESTION_CATEGORY, SECTION_NUMBER, CRITICAL, SHORT_QUESTION, LONG_QUESTION, BAD_ANSWER, GUIDANCE, SWITCH_TO_CR, EFFECTIVE, EXPIRES, REQUIRED) VALUES (5, 5, '2', 2, '172.802(a)(2)', NULL, 'Are personnel records secured? (from 2011)', 'Are personnel records kept secure? (in force from 2011)', '2', 'Sample guidance: ask where the records are kept.', 'F', '2011-01-01', NULL, 'F');
INSERT INTO QUESTIONS (KEY_QUESTION, SEQUENCE_NUMBER, FACTOR, KEY_QUESTION_CATEGORY, SECTION_NUMBER, CRITICAL, SHORT_QUESTION, LONG_QUESTION, BAD_ANSWER, GUIDANCE, SWITCH_TO_CR, EFFECTIVE, EXPIRES, REQUIRED) VALUES (6, 6, '3', 3, '172.802(a)(3)', NULL, 'Are routes planned for security?', 'Does the carrier plan its routes with security in mind?', NULL, NULL, 'T', '2003-03-25', NULL, 'T');
INSERT INTO QUESTIONS (KEY_QUESTION, SEQUENCE_NUMBER, FACTOR, KEY_QUESTION_CATEGORY, SECTION_NUMBER, CRITICAL, SHORT_QUESTION, LONG_QUESTION, BAD_ANSWER, GUIDANCE, SWITCH_TO_CR, EFFECTIVE, EXPIRES, REQUIRED) VALUES (7, 7, '3', 3, '172.802(a)(4)', NULL, 'Are stops en route planned?', 'Are the stops en route planned in advance?', '0', NULL, 'F', '2003-03-25', NULL, 'F');
