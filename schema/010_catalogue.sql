-- Catalogue views over the system tables.
--
-- TABLEINFO lists the user tables (no views, no procedures, no system
-- relations) with their descriptions; every "does this table exist" test and
-- the complete backup read it. RAVLOTABLEINFO lists every user relation,
-- views included, so that the backup can tell whether a view is present.
-- System relations are left out of both: a backup must never try to carry
-- the monitoring or security tables.

CREATE VIEW TABLEINFO (TABLENAME, TABLEDESCRIPTION) AS
  SELECT CAST(TRIM(R.RDB$RELATION_NAME) AS VARCHAR(31)), R.RDB$DESCRIPTION
  FROM RDB$RELATIONS R
  WHERE R.RDB$RELATION_NAME NOT LIKE 'RDB%'
    AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0
    AND R.RDB$VIEW_BLR IS NULL
    AND NOT EXISTS (SELECT 1 FROM RDB$PROCEDURES P
                    WHERE P.RDB$PROCEDURE_NAME = R.RDB$RELATION_NAME)
    AND NOT EXISTS (SELECT 1 FROM RDB$VIEW_RELATIONS V
                    WHERE V.RDB$VIEW_NAME = R.RDB$RELATION_NAME);

CREATE VIEW RAVLOTABLEINFO (TABLENAME, TABLEDESCRIPTION) AS
  SELECT CAST(TRIM(R.RDB$RELATION_NAME) AS VARCHAR(31)), R.RDB$DESCRIPTION
  FROM RDB$RELATIONS R
  WHERE R.RDB$RELATION_NAME NOT LIKE 'RDB%'
    AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0;
