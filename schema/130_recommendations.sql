-- Recommendations: the shipped standard list (keys begin with "s"), the
-- user's custom list (numbers as text, "i" + number when restored) and the
-- review's own copies.

CREATE TABLE RCMDDATA (
  REVKEY VARCHAR(15) NOT NULL,
  RCMDKEY VARCHAR(7) NOT NULL,
  RCMDTEXT BLOB SUB_TYPE 1,
  ORDER_ SMALLINT,
  CONSTRAINT PK_RCMDDATA PRIMARY KEY (REVKEY, RCMDKEY)
);
CREATE INDEX IX_RCMDDATA_ORDER ON RCMDDATA (ORDER_);
