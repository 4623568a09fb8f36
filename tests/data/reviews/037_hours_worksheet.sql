-- Hours worksheet window: the worksheet note of the hours review of
-- 036_hours.sql (source "HR", one note per review).
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('S44Z68ZZ000AA', 'HR', 'X', 'Hours of Service', 'Logs for March were kept in the cab; the carrier sent the rest by mail.');
-- A driver qualification answer with a violation for ABBOTT (the first driver
-- of the hours review), whose trip date the worksheet's "DQ Violation Dates"
-- page shows and takes.
INSERT INTO DQWORKSHEET_ANSWERS (REVKEY, DRKEY, KEYQUESTION, ANSWER, TRIPDATE) VALUES ('S44Z68ZZ000AA', '00004', '004', '02', '2026-03-04');
