-- Placeholder until the review tables are defined.
CREATE TABLE TABLEINFO (
  TABLENAME VARCHAR(31) NOT NULL PRIMARY KEY,
  VERSION_ INTEGER
);
