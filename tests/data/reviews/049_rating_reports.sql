-- A rated compliance review for the fitness rating explanation and six safety
-- audits for the audit status list, invented carriers. Keys "3U4" to
-- "3UA" meet no other fixture.
--
-- 3U4ZZ000AA  C  rated: factor 1 S, 2 C (a federal violation whose state
--                twin is critical too), 3 U (hours points and a further
--                acute row), 4 C with 4 of 12 inspections out of service,
--                5 not applicable, 6 U (2 accidents in 1,250,000 miles),
--                overall U; Part B printed.
-- Audits dated 1 to 6 September 2026 (type, result, location, status):
--   3U5ZZ000AA  P pass     US (R)        complete
--   3U6ZZ000AA  R fail     US (no code)  printed
--   3U7ZZ000AA  N -        Mexico        incomplete
--   3U8ZZ000AA  P pass     Canada        printed and uploaded
--   3U9ZZ000AA  R fail     Mexico        complete
--   3UAZZ000AA  N -        US (R)        no status
INSERT INTO REVIEW (REVKEY, REVTYPE, REVDATE, NAME_, FED_NUM, ST_NUM, COUNTRY, PLACE, OPTYPE, CAROPER1, INTERSTATE, PERMIT_REQUIRED, S_A, S_B, S_C, S_RCMD, S_TOV, FACTOR1, FACTOR1_A, FACTOR1_C, FACTOR2, FACTOR2_A, FACTOR2_C, FACTOR3, FACTOR3_A, FACTOR3_C, FACTOR4, FACTOR4_A, FACTOR4_C, FACTOR5, FACTOR5_A, FACTOR5_C, FACTOR6, P_RATING, INSP_SITE, INSP_ZOLTA, OOS_SITE, OOS_ZOLTA, ACCIDENT, MILETOT, ACC_PRATE1, DRFOVER, DRSOVER, NOINSPECTION, NOACCIDENT) VALUES ('3U4ZZ000AA', 'C', '2026-10-12', 'Juniper Ridge Cartage Co', '4900490', 'KS', 'US', 'R', 'C', 'X', 'T', 'F', 'P', 'P', 'C', 'C', 'C', 'S', 0, 0, 'C', 0, 1, 'U', 1, 1, 'C', 0, 1, 'N', 0, 0, 'U', 'U', 3, 9, 1, 3, 2, 1250000, 1.60, 14, 3, '0', '0');
INSERT INTO VIOLDATA (REVKEY, FEDSTATE, SOURCE, VKEY, SECTION1_F, VIOLDSCV, VIOLCHKD, CRITICAL) VALUES ('3U4ZZ000AA', 'F', 'US', '390. 15(b)               1', '390.15(b)', 1, 1, NULL);
INSERT INTO VIOLDATA (REVKEY, FEDSTATE, SOURCE, VKEY, SECTION1_F, VIOLDSCV, VIOLCHKD, CRITICAL) VALUES ('3U4ZZ000AA', 'S', 'ST', '387.  7(a)               1', '387.7(a)', 1, 1, NULL);
INSERT INTO VIOLDATA (REVKEY, FEDSTATE, SOURCE, VKEY, SECTION1_F, VIOLDSCV, VIOLCHKD, CRITICAL) VALUES ('3U4ZZ000AA', 'F', 'US', '391. 51(a)               1', '391.51(a)', 2, 5, 'C');
INSERT INTO VIOLDATA (REVKEY, FEDSTATE, SOURCE, VKEY, SECTION1_F, VIOLDSCV, VIOLCHKD, CRITICAL) VALUES ('3U4ZZ000AA', 'S', 'ST', '391. 51(a)               1', '391.51(a)', 2, 5, 'C');
INSERT INTO VIOLDATA (REVKEY, FEDSTATE, SOURCE, VKEY, SECTION1_F, VIOLDSCV, VIOLCHKD, CRITICAL) VALUES ('3U4ZZ000AA', 'F', 'US', '392.  2                  1', '392.2', 1, 4, 'B');
INSERT INTO VIOLDATA (REVKEY, FEDSTATE, SOURCE, VKEY, SECTION1_F, VIOLDSCV, VIOLCHKD, CRITICAL) VALUES ('3U4ZZ000AA', 'F', 'US', '395.  8(a)               1', '395.8(a)', 6, 30, 'A');
INSERT INTO VIOLDATA (REVKEY, FEDSTATE, SOURCE, VKEY, SECTION1_F, VIOLDSCV, VIOLCHKD, CRITICAL) VALUES ('3U4ZZ000AA', 'F', 'US', '396.  3(a)(1)            1', '396.3(a)(1)', 3, 12, 'D');

INSERT INTO REVIEW (REVKEY, REVTYPE, REVTYPE2, REVDATE, NAME_, FED_NUM, COUNTRY, LOCATION, P_RATING, S_COMPLETE) VALUES ('3U5ZZ000AA', 'A', 'P', '2026-09-01', 'Aster Lane Trucking', '4900491', 'US', 'R', 'P', 'C');
INSERT INTO REVIEW (REVKEY, REVTYPE, REVTYPE2, REVDATE, NAME_, FED_NUM, COUNTRY, LOCATION, P_RATING, S_COMPLETE) VALUES ('3U6ZZ000AA', 'A', 'R', '2026-09-02', 'Bramble Freight LLC', '4900492', 'US', NULL, 'F', 'P');
INSERT INTO REVIEW (REVKEY, REVTYPE, REVTYPE2, REVDATE, NAME_, FED_NUM, COUNTRY, LOCATION, P_RATING, S_COMPLETE) VALUES ('3U7ZZ000AA', 'A', 'N', '2026-09-03', 'Transportes Colibrí SA', '4900493', 'MX', 'B', NULL, 'I');
INSERT INTO REVIEW (REVKEY, REVTYPE, REVTYPE2, REVDATE, NAME_, FED_NUM, COUNTRY, LOCATION, P_RATING, S_COMPLETE, S_UPLOADED) VALUES ('3U8ZZ000AA', 'A', 'P', '2026-09-04', 'Maple Crossing Haulage', '4900494', 'CA', 'B', 'P', 'M', '2026-09-20');
INSERT INTO REVIEW (REVKEY, REVTYPE, REVTYPE2, REVDATE, NAME_, FED_NUM, COUNTRY, LOCATION, P_RATING, S_COMPLETE) VALUES ('3U9ZZ000AA', 'A', 'R', '2026-09-05', 'Fletes del Norte', '4900495', 'MX', 'B', 'F', 'C');
INSERT INTO REVIEW (REVKEY, REVTYPE, REVTYPE2, REVDATE, NAME_, FED_NUM, COUNTRY, LOCATION, P_RATING, S_COMPLETE) VALUES ('3UAZZ000AA', 'A', 'N', '2026-09-06', 'Clover Valley Express', '4900496', 'US', 'R', NULL, NULL);
