-- Rule tables of the field checks and the spell check.

-- Regulation parts a section number may start with. NODEC "1": the part's
-- section numbers carry no period in the fourth position (e.g. 40.25(a)).
CREATE TABLE SECTCHK (
  PART VARCHAR(3) NOT NULL,
  NODEC VARCHAR(1),
  CONSTRAINT PK_SECTCHK PRIMARY KEY (PART)
);

-- sample rows: regulation parts
INSERT INTO SECTCHK VALUES ('40.', '1');
INSERT INTO SECTCHK VALUES ('107', '0');
INSERT INTO SECTCHK VALUES ('171', '0');
INSERT INTO SECTCHK VALUES ('172', '0');
INSERT INTO SECTCHK VALUES ('173', '0');
INSERT INTO SECTCHK VALUES ('177', '0');
INSERT INTO SECTCHK VALUES ('178', '0');
INSERT INTO SECTCHK VALUES ('179', '0');
INSERT INTO SECTCHK VALUES ('180', '0');
INSERT INTO SECTCHK VALUES ('325', '0');
INSERT INTO SECTCHK VALUES ('382', '0');
INSERT INTO SECTCHK VALUES ('383', '0');
INSERT INTO SECTCHK VALUES ('385', '0');
INSERT INTO SECTCHK VALUES ('386', '0');
INSERT INTO SECTCHK VALUES ('387', '0');
INSERT INTO SECTCHK VALUES ('390', '0');
INSERT INTO SECTCHK VALUES ('391', '0');
INSERT INTO SECTCHK VALUES ('392', '0');
INSERT INTO SECTCHK VALUES ('393', '0');
INSERT INTO SECTCHK VALUES ('394', '0');
INSERT INTO SECTCHK VALUES ('395', '0');
INSERT INTO SECTCHK VALUES ('396', '0');
INSERT INTO SECTCHK VALUES ('397', '0');
INSERT INTO SECTCHK VALUES ('398', '0');
INSERT INTO SECTCHK VALUES ('399', '0');

-- The text columns the review spell check walks, and the note sources with
-- their descriptions. FILTERVALUE is a NOTE source; REVIEWPART is the
-- caption of the review window tab whose section note uses that source.
CREATE TABLE SPELL_CHECK (
  TABLENAME VARCHAR(31) NOT NULL,
  COLUMNNAME VARCHAR(31) NOT NULL,
  DESCRIPTION VARCHAR(64),
  FILTERKEY VARCHAR(31),
  FILTERVALUE VARCHAR(20),
  RTF VARCHAR(1),
  ORDER_ SMALLINT,
  DESCRIPTION2 VARCHAR(64),
  REVIEWPART VARCHAR(30)
);

-- sample rows: spell-check columns and note sources
INSERT INTO SPELL_CHECK VALUES ('NOTE', 'MEMO', 'Part A Notes', 'SOURCE', 'PA', 'T', 1, 'Part A', 'Part A');
INSERT INTO SPELL_CHECK VALUES ('NOTE', 'MEMO', 'Part B Notes', 'SOURCE', 'PB', 'T', 2, 'Part B', 'Part B');
INSERT INTO SPELL_CHECK VALUES ('VIOLDATA', 'DESCRIPTN', 'Violation Descriptions', NULL, NULL, 'F', 3, NULL, NULL);
INSERT INTO SPELL_CHECK VALUES ('VIOLDATA', 'EXAMPLE', 'Violation Examples', NULL, NULL, 'F', 4, NULL, NULL);
INSERT INTO SPELL_CHECK VALUES ('SADATA', 'SA_COMMENT', 'Safety Audit Comments', NULL, NULL, 'F', 5, NULL, NULL);
INSERT INTO SPELL_CHECK VALUES ('NOTE', 'MEMO', 'SCR Notes', 'SOURCE', 'SC', 'T', 6, 'SCR', 'SCR');
INSERT INTO SPELL_CHECK VALUES ('NOTE', 'MEMO', 'Recommendation Notes', 'SOURCE', 'RC', 'T', 7, 'Recommendations', 'RCMD');
INSERT INTO SPELL_CHECK VALUES ('RCMDDATA', 'RCMDTEXT', 'Recommendations', NULL, NULL, 'F', 8, NULL, NULL);
INSERT INTO SPELL_CHECK VALUES ('NOTE', 'MEMO', 'Part C Notes', 'SOURCE', 'PC', 'T', 9, 'Part C', 'Part C');
INSERT INTO SPELL_CHECK VALUES ('MEMO', 'MEMO', 'Part C Remarks', NULL, NULL, 'F', 10, NULL, NULL);
INSERT INTO SPELL_CHECK VALUES ('NOTE', 'MEMO', 'CTFR Notes', 'SOURCE', 'CT', 'T', 11, 'CTFR', 'CTFR');
INSERT INTO SPELL_CHECK VALUES ('NOTE', 'MEMO', 'Inactivation Request Notes', 'SOURCE', 'IR', 'T', 12, 'Inactivation Request', 'Inactivation Request');
INSERT INTO SPELL_CHECK VALUES ('NOTE', 'MEMO', 'Driver Notes', 'SOURCE', 'DL', 'T', 13, 'Driver', NULL);
INSERT INTO SPELL_CHECK VALUES ('NOTE', 'MEMO', 'Hours of Service Notes', 'SOURCE', 'HR', 'T', 14, 'Hours of Service', NULL);
INSERT INTO SPELL_CHECK VALUES ('NOTE', 'MEMO', 'Drug and Alcohol Notes', 'SOURCE', 'DR', 'T', 15, 'Drug and Alcohol', NULL);
INSERT INTO SPELL_CHECK VALUES ('NOTE', 'MEMO', 'Driver Qualification Notes', 'SOURCE', 'DQ', 'T', 16, 'Driver Qualification', NULL);
INSERT INTO SPELL_CHECK VALUES ('NOTE', 'MEMO', 'Accident Worksheet Notes', 'SOURCE', 'AW', 'T', 17, 'Accident Worksheet', NULL);
INSERT INTO SPELL_CHECK VALUES ('NOTE', 'MEMO', 'Accident Notes', 'SOURCE', 'AC', 'T', 18, 'Accident', NULL);
INSERT INTO SPELL_CHECK VALUES ('NOTE', 'MEMO', 'Household Goods Notes', 'SOURCE', 'HG', 'T', 19, 'Household Goods', NULL);
INSERT INTO SPELL_CHECK VALUES ('NOTE', 'MEMO', 'Shipment Notes', 'SOURCE', 'SH', 'T', 20, 'Shipment', NULL);
INSERT INTO SPELL_CHECK VALUES ('NOTE', 'MEMO', 'Loss and Damage Claim Notes', 'SOURCE', 'LD', 'T', 21, 'Loss and Damage Claim', NULL);
INSERT INTO SPELL_CHECK VALUES ('NOTE', 'MEMO', 'Hazardous Materials Notes', 'SOURCE', 'HM', 'T', 22, 'Hazardous Materials', NULL);
INSERT INTO SPELL_CHECK VALUES ('NOTE', 'MEMO', 'Shipping Paper Notes', 'SOURCE', 'SP', 'T', 23, 'Shipping Paper', NULL);
