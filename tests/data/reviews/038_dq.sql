-- Driver qualification worksheet: a compliance review with a driver of every
-- type, flagged for the worksheet in each of the three ways, and one driver
-- outside it.
INSERT INTO REVIEW (REVKEY, NAME_, REVTYPE, S_B) VALUES ('ZZ0000-03801', 'Heron Lines DQ Test', 'C', 'C');
INSERT INTO DRDATA (REVKEY, DRKEY, LNAME, FNAME, DRTYPE, DQ, HIREDATE, DOB) VALUES ('ZZ0000-03801', '00001', 'Adler', 'Ann', 'R', 'T', '2020-03-01', '1980-05-06');
INSERT INTO DRDATA (REVKEY, DRKEY, LNAME, FNAME, DRTYPE, DQ, HIREDATE, DOB) VALUES ('ZZ0000-03801', '00002', 'Brandt', 'Bo', 'O', '1', '2021-01-15', '1975-02-03');
INSERT INTO DRDATA (REVKEY, DRKEY, LNAME, FNAME, DRTYPE, DQ, HIREDATE, DOB) VALUES ('ZZ0000-03801', '00003', 'Carver', 'Cy', 'C', 'Y', NULL, '1990-09-09');
INSERT INTO DRDATA (REVKEY, DRKEY, LNAME, FNAME, DRTYPE, DQ, HIREDATE, DOB) VALUES ('ZZ0000-03801', '00004', 'Dunn', 'Di', 'F', 'F', '2019-06-01', '1985-01-01');
-- Ann answered the medical certificate "Missing or expired" on a trip.
INSERT INTO DQWORKSHEET_ANSWERS (REVKEY, DRKEY, KEYQUESTION, ANSWER, TRIPDATE, COMMENTS, ADDITIONALANSWER) VALUES ('ZZ0000-03801', '00001', '002', '02', '2024-04-10', 'Expired in March', '03/31/2024');
-- Di has left the worksheet; her answer goes when the questions open.
INSERT INTO DQWORKSHEET_ANSWERS (REVKEY, DRKEY, KEYQUESTION, ANSWER) VALUES ('ZZ0000-03801', '00004', '001', '01');
