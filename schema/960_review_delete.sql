-- A deleted review takes all of its rows with it: every table that the
-- backup lists as review data ("Y") and that has a REVKEY column loses the
-- review's rows, in the same transaction as the delete. Table names come
-- from FILELIST and must name a table of the catalogue with that column, so
-- only real table names reach the statement. (No colons: the script runner
-- reads ":NAME" as a parameter.)
SET TERM ^ ;
CREATE TRIGGER AD_REVIEW_CHILDREN FOR REVIEW
ACTIVE AFTER DELETE POSITION 0
AS
  DECLARE VARIABLE TNAME VARCHAR(63);
BEGIN
  FOR SELECT TRIM(F.FILENAME) FROM FILELIST F
      WHERE F.BACKUP = 'Y' AND UPPER(F.FILENAME) <> 'REVIEW'
        AND EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS RF
                    WHERE RF.RDB$RELATION_NAME = F.FILENAME
                      AND RF.RDB$FIELD_NAME = 'REVKEY')
      INTO TNAME
  DO
    EXECUTE STATEMENT ('DELETE FROM ' || TNAME || ' WHERE REVKEY = ?') (OLD.REVKEY);
END^
SET TERM ; ^
