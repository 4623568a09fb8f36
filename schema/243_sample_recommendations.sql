-- Sample recommendations beside those of the reference samples: the group
-- that safety audits never offer, one standard recommendation in it, and one
-- without a primary group (shown whatever the review type).
INSERT INTO RECOMMENDATION_GROUPS (KEYGROUP, GROUPTITLE) VALUES ('6', 'Applies only to CR');
INSERT INTO RCMDSTD (RCMDKEY, SHORTTEXT, RCMDTEXT, SELECTED, GROUP1, GROUP2, LANGUAGE) VALUES ('s006', 'Review the follow-up of the compliance review findings', 'Review with management, within 30 days, how each finding of this compliance review has been corrected.', 'F', 'Applies only to CR', NULL, 'E');
INSERT INTO RCMDSTD (RCMDKEY, SHORTTEXT, RCMDTEXT, SELECTED, GROUP1, GROUP2, LANGUAGE) VALUES ('s007', 'Keep this report with the company safety records', 'Keep a copy of this report with the company safety records for at least three years.', 'F', NULL, NULL, NULL);
