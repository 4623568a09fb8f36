-- Hours worksheet window: the worksheet note of the hours review of
-- 036_hours.sql (source "HR", one note per review).
INSERT INTO NOTE (REVKEY, SOURCE, SOURCE2, LABEL, MEMO) VALUES ('S44Z68ZZ000AA', 'HR', 'X', 'Hours of Service', 'Logs for March were kept in the cab; the carrier sent the rest by mail.');
