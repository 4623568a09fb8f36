-- sample rows: one labelled inspection question type "S" with thirteen
-- questions; the question page shows only the first twelve.
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'S', 1, 'Sample question 1', 'Sample inspection question 1 of thirteen.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'S', 2, 'Sample question 2', 'Sample inspection question 2 of thirteen.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'S', 3, 'Sample question 3', 'Sample inspection question 3 of thirteen.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'S', 4, 'Sample question 4', 'Sample inspection question 4 of thirteen.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'S', 5, 'Sample question 5', 'Sample inspection question 5 of thirteen.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'S', 6, 'Sample question 6', 'Sample inspection question 6 of thirteen.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'S', 7, 'Sample question 7', 'Sample inspection question 7 of thirteen.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'S', 8, 'Sample question 8', 'Sample inspection question 8 of thirteen.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'S', 9, 'Sample question 9', 'Sample inspection question 9 of thirteen.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'S', 10, 'Sample question 10', 'Sample inspection question 10 of thirteen.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'S', 11, 'Sample question 11', 'Sample inspection question 11 of thirteen.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'S', 12, 'Sample question 12', 'Sample inspection question 12 of thirteen.');
INSERT INTO CTFR_QUESTIONS (KEY_MODULE, KEY_TYPE, QUESTION_ORDER, SHORT_DESCRIPTION, LONG_DESCRIPTION) VALUES ('I', 'S', 13, 'Sample question 13', 'Sample inspection question 13 of thirteen.');
