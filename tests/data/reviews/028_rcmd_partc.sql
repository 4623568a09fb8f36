-- Recommendations, Part C, the audit Part C and the inactivation request:
-- three reviews of their own (time keys 1700002800 to 1700002802).
--
-- S44YK0ZZ000AA  compliance review, Part C and RCMD printed ("P"): received
--   by JANE ROE (also PERSON1, in another case), reason "4" with a complaint
--   number, action "6" with a state prosecution number, prior review dates
--   stored out of order (empty, 2001-05-01, 2003-02-01), parts 391 and 395
--   reviewed, no remarks; recommendations s001 (ORDER_ 0), a typed one with
--   key "7" (ORDER_ 1) and one restored with the non-numeric key "i40".
-- S44YK1ZZ000AA  safety audit (sub-type N), Part C printed, comments stored
--   as rich text, nobody recorded as signing.
-- S44YK2ZZ000AA  inactivation request with an empty area of operation,
--   reason "3" (Letter), a five-digit carrier number, no remarks.
INSERT INTO REVIEW (REVKEY, FED_NUM, NAME_, COUNTRY, REVTYPE, REVTYPE2, INCLUDE_SCR, SINUM, SI_LNAME, REVDATE, TRANDATE, LOCATION, CAROPER1, S_COMPLETE, S_A, S_B, S_C, S_RCMD, S_CTFR, S_SCR, S_EXPL, S_TOV, S_RECEIPT, RECEIVEDBY, RECTITLE, PERSON1, TITLE1, PERSON2, TITLE2, CORPORATECONTACT, CORPORATECONTACTTITLE, REASON1, COMPLNUMB, ACTION1, STATEPROSECNUMB, PR_REV1, PR_REV2, PR_REV3, PROSEC1, PROSEC2, PROSEC3, STUDY1, CK391, CK395, CK171)
VALUES ('S44YK0ZZ000AA', '3102800', 'LANTERN ROAD CARRIERS INC', 'US', 'C', NULL, '0', 'ZZ0000', 'TESTER', '2026-04-20', '2026-04-20', 'A', 'X', 'I', 'C', 'C', 'P', 'P', 'I', 'I', 'N', 'I', 'N', 'JANE ROE', 'OWNER', 'Jane Roe', 'PRESIDENT', 'SAM POE', 'SAFETY MANAGER', NULL, NULL, '4', 'VA-2025-0001-US-001', '6', 'ST-2025-77', NULL, '2001-05-01', '2003-02-01', '2004-07-01', NULL, NULL, 'S1', 'C', 'N', 'N');
INSERT INTO REVIEW (REVKEY, FED_NUM, NAME_, COUNTRY, REVTYPE, REVTYPE2, INCLUDE_SCR, SINUM, SI_LNAME, REVDATE, TRANDATE, LOCATION, CAROPER1, S_COMPLETE, S_A, S_B, S_C, S_RCMD, S_CTFR, S_SCR, S_EXPL, S_TOV, S_RECEIPT, PERSON1, TITLE1, PERSON2, TITLE2, STUDY1)
VALUES ('S44YK1ZZ000AA', '3102801', 'MILEPOST NINE EXPRESS LLC', 'US', 'A', 'N', '0', 'ZZ0000', 'TESTER', '2026-04-21', '2026-04-21', 'A', 'X', 'I', 'C', 'C', 'P', 'I', 'I', 'I', 'N', 'I', 'N', 'ANA DIAZ', 'OWNER', 'LEO KIM', 'DISPATCHER', 'A7');
INSERT INTO REVIEW (REVKEY, FED_NUM, NAME_, COUNTRY, REVTYPE, REVTYPE2, INCLUDE_SCR, SINUM, SI_LNAME, REVDATE, TRANDATE, LOCATION, S_COMPLETE, S_A, S_B, S_C, S_RCMD, S_CTFR, S_SCR, S_EXPL, S_TOV, S_RECEIPT, INTERSTATE, INACTREAS)
VALUES ('S44YK2ZZ000AA', '12345', 'STILLWATER DRAYAGE CO', 'US', 'I', NULL, '0', 'ZZ0000', 'TESTER', '2026-04-22', '2026-04-22', 'A', 'I', 'I', 'I', 'I', 'I', 'I', 'I', 'N', 'I', 'N', NULL, '3');

INSERT INTO RCMDDATA (REVKEY, RCMDKEY, RCMDTEXT, ORDER_) VALUES ('S44YK0ZZ000AA', 's001', 'Maintain a complete driver qualification file for each driver you employ.', 0);
INSERT INTO RCMDDATA (REVKEY, RCMDKEY, RCMDTEXT, ORDER_) VALUES ('S44YK0ZZ000AA', '7', 'Typed: post the hours of service rules in the dispatch office.', 1);
INSERT INTO RCMDDATA (REVKEY, RCMDKEY, RCMDTEXT, ORDER_) VALUES ('S44YK0ZZ000AA', 'i40', 'Restored: train dispatchers on the hours of service rules.', 2);

INSERT INTO MEMO (REVKEY, MEMO) VALUES ('S44YK1ZZ000AA', '{\rtf1\ansi Signed at the terminal.\par}');
