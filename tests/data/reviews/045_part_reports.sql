-- The table of violations of the compliance review 3E9ZZ000AA (see
-- 044_report_reviews.sql), as its review window compiles it.
INSERT INTO VIOLATIONS_DISCOVERED (VIOL_DISC_ID, REVKEY, SECTION1, INFORMATION, VIOLATION_DATE, VKEY, FEDSTATE) VALUES (450001, '3E9ZZ000AA', '395.8(a)', 'Driver Varga, no record of duty status on 10/02/2026', '2026-10-02', '395.  8(a)               1', 'F');
INSERT INTO VIOLATIONS_DISCOVERED (VIOL_DISC_ID, REVKEY, SECTION1, INFORMATION, VIOLATION_DATE, VKEY, FEDSTATE) VALUES (450002, '3E9ZZ000AA', '391.51(a)', 'Driver Holloway, qualification file without road test', '2026-09-14', '391. 51(a)               1', 'F');
