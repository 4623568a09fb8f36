-- Review types, their sub-types and the overall review statuses.
-- The program relies on the type letters, on the sub-type keys 1, 2, N, S
-- and 3 of type N and on the sub-type descriptions "New Entrant",
-- "Special Study" and "Security Contact"; the other descriptions are data.

CREATE TABLE REVIEW_TYPES (
  KEYREVIEWTYPE VARCHAR(1) NOT NULL,
  TYPEDESCRIPTION VARCHAR(50),
  CB_ORDER SMALLINT,
  CONSTRAINT PK_REVIEW_TYPES PRIMARY KEY (KEYREVIEWTYPE)
);

CREATE TABLE AUDIT_TYPES (
  KEYREVIEWTYPE VARCHAR(1) NOT NULL,
  KEYAUDITTYPE VARCHAR(1) NOT NULL,
  TYPEDESCRIPTION VARCHAR(50),
  CONSTRAINT PK_AUDIT_TYPES PRIMARY KEY (KEYREVIEWTYPE, KEYAUDITTYPE)
);

CREATE TABLE STATUS_TYPES (
  KEYSTATUSTYPE VARCHAR(1) NOT NULL,
  STATUSDESCRIPTION VARCHAR(35),
  CONSTRAINT PK_STATUS_TYPES PRIMARY KEY (KEYSTATUSTYPE)
);

-- sample rows: type descriptions
INSERT INTO REVIEW_TYPES VALUES ('A', 'Safety Audit', 1);
INSERT INTO REVIEW_TYPES VALUES ('C', 'Compliance Review', 2);
INSERT INTO REVIEW_TYPES VALUES ('F', 'Cargo Tank Facility Review', 3);
INSERT INTO REVIEW_TYPES VALUES ('G', 'Compliance Review with CTFR', 4);
INSERT INTO REVIEW_TYPES VALUES ('H', 'HM Shipper Review', 5);
INSERT INTO REVIEW_TYPES VALUES ('I', 'Inactivation Request', 6);
INSERT INTO REVIEW_TYPES VALUES ('J', 'Compliance Review with SCR', 7);
INSERT INTO REVIEW_TYPES VALUES ('K', 'HM Shipper Review with SCR', 8);
INSERT INTO REVIEW_TYPES VALUES ('N', 'Non-Ratable Review', 9);
INSERT INTO REVIEW_TYPES VALUES ('Z', 'No Review Type', 10);

-- sample rows: sub-type descriptions (the three named above are relied on)
INSERT INTO AUDIT_TYPES VALUES ('A', 'N', 'New Entrant');
INSERT INTO AUDIT_TYPES VALUES ('A', 'P', 'Pre-Authority');
INSERT INTO AUDIT_TYPES VALUES ('A', 'R', 'Border Audit');
INSERT INTO AUDIT_TYPES VALUES ('N', 'N', 'New Entrant');
INSERT INTO AUDIT_TYPES VALUES ('N', '1', 'New Entrant Expedited Action');
INSERT INTO AUDIT_TYPES VALUES ('N', '2', 'New Entrant Follow-up');
INSERT INTO AUDIT_TYPES VALUES ('N', 'S', 'Security Contact');
INSERT INTO AUDIT_TYPES VALUES ('N', '3', 'Special Study');

-- sample rows: status descriptions of S_COMPLETE
INSERT INTO STATUS_TYPES VALUES ('I', 'Incomplete');
INSERT INTO STATUS_TYPES VALUES ('C', 'Complete');
INSERT INTO STATUS_TYPES VALUES ('P', 'Printed');
INSERT INTO STATUS_TYPES VALUES ('M', 'Printed and Uploaded');
INSERT INTO STATUS_TYPES VALUES ('X', 'Unknown');
