-- sample rows: more household goods questions. Question "62" (shipment) and
-- "5" (loss and damage) are the questions whose violation answer resets the
-- other answers of their shipment or claim; every group of the shipment
-- question filter has a question; question "6" offers no answer "01".
-- Shipment and claim questions carry no violation key of their own: the key
-- sits on the answer list, as the question editor leaves it.
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, GROUP1, GROUP2, STATUS, TAG) VALUES ('375.501(a)               1', '375.501(a)', 'Failing to issue a bill of lading', NULL, 'Failing to issue a bill of lading.', NULL, NULL, 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, GROUP1, GROUP2, STATUS, TAG) VALUES ('370.  9(a)               1', '370.9(a)', 'Failing to settle a claim within 120 days', NULL, 'Failing to settle a claim within 120 days.', NULL, NULL, 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, GROUP1, GROUP2, STATUS, TAG) VALUES ('375.605(a)               1', '375.605(a)', 'Failing to deliver within the agreed period', NULL, 'Failing to deliver within the agreed period.', NULL, NULL, 'A', 'F');
INSERT INTO VIOLUS (VKEY, SECTION1, SHORTDSCPT, CRITICAL, DESCRIPTN, GROUP1, GROUP2, STATUS, TAG) VALUES ('375.213(a)               1', '375.213(a)', 'Failing to furnish the required booklet', NULL, 'Failing to furnish the required booklet.', NULL, NULL, 'A', 'F');

INSERT INTO HHGWKS_QUESTIONS (KEYQUESTION, HHG_TYPE, CATEGORY, GROUPS, QUESTION, SEQUENCE, VKEY) VALUES ('4', 'S', 'Shipment', 'Order for Service', 'Order for service prepared', 2, NULL);
INSERT INTO HHGWKS_QUESTIONS (KEYQUESTION, HHG_TYPE, CATEGORY, GROUPS, QUESTION, SEQUENCE, VKEY) VALUES ('62', 'S', 'Shipment', 'Bill of Lading', 'Bill of lading issued', 3, NULL);
INSERT INTO HHGWKS_QUESTIONS (KEYQUESTION, HHG_TYPE, CATEGORY, GROUPS, QUESTION, SEQUENCE, VKEY) VALUES ('6', 'S', 'Shipment', 'Transport & Delivery', 'Delivered within the agreed period', 4, NULL);
INSERT INTO HHGWKS_QUESTIONS (KEYQUESTION, HHG_TYPE, CATEGORY, GROUPS, QUESTION, SEQUENCE, VKEY) VALUES ('5', 'L', 'Loss and Damage', NULL, 'Claim settled within 120 days', 2, NULL);
INSERT INTO HHGWKS_QUESTIONS (KEYQUESTION, HHG_TYPE, CATEGORY, GROUPS, QUESTION, SEQUENCE, VKEY) VALUES ('7', 'G', 'General', NULL, 'Failing to furnish the consumer booklet', 2, '375.213(a)               1');

INSERT INTO HHGWKS_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, ANSWERDESCRIPTION, VKEY, IS_DEFAULT, IS_NOTAPPLICABLE, HHG_TYPE) VALUES ('005', '4', '01', 'No', '375.401(a)               1', 'F', 'F', 'S');
INSERT INTO HHGWKS_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, ANSWERDESCRIPTION, VKEY, IS_DEFAULT, IS_NOTAPPLICABLE, HHG_TYPE) VALUES ('006', '4', '02', 'Yes', NULL, 'T', 'F', 'S');
INSERT INTO HHGWKS_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, ANSWERDESCRIPTION, VKEY, IS_DEFAULT, IS_NOTAPPLICABLE, HHG_TYPE) VALUES ('007', '62', '01', 'No', '375.501(a)               1', 'F', 'F', 'S');
INSERT INTO HHGWKS_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, ANSWERDESCRIPTION, VKEY, IS_DEFAULT, IS_NOTAPPLICABLE, HHG_TYPE) VALUES ('008', '62', '02', 'Yes', NULL, 'T', 'F', 'S');
INSERT INTO HHGWKS_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, ANSWERDESCRIPTION, VKEY, IS_DEFAULT, IS_NOTAPPLICABLE, HHG_TYPE) VALUES ('009', '6', '02', 'Yes', NULL, 'T', 'F', 'S');
INSERT INTO HHGWKS_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, ANSWERDESCRIPTION, VKEY, IS_DEFAULT, IS_NOTAPPLICABLE, HHG_TYPE) VALUES ('010', '6', '03', 'Late', '375.605(a)               1', 'F', 'F', 'S');
INSERT INTO HHGWKS_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, ANSWERDESCRIPTION, VKEY, IS_DEFAULT, IS_NOTAPPLICABLE, HHG_TYPE) VALUES ('011', '5', '01', 'No', '370.  9(a)               1', 'F', 'F', 'L');
INSERT INTO HHGWKS_ANSWERLIST (KEYANSWERLIST, KEYQUESTION, ANSWERCODE, ANSWERDESCRIPTION, VKEY, IS_DEFAULT, IS_NOTAPPLICABLE, HHG_TYPE) VALUES ('012', '5', '02', 'Yes', NULL, 'T', 'F', 'L');
