-- Program housekeeping: the error log and the list of tables that archives carry.

-- One row per unhandled error. KEYEXCEPTION is the local time to the
-- millisecond; it is not declared unique so that two errors in the same
-- millisecond are both kept.
CREATE TABLE EXCEPTIONS (
  KEYEXCEPTION VARCHAR(17) NOT NULL,
  USERNAME VARCHAR(20),
  WINUSERNAME VARCHAR(64),
  WINCPTRNAME VARCHAR(64),
  ERRORDATE DATE,
  ERRORTEXT BLOB SUB_TYPE 1,
  APPINFO BLOB SUB_TYPE 1,
  MEMINFO BLOB SUB_TYPE 1,
  OSINFO BLOB SUB_TYPE 1,
  USAGELOG BLOB SUB_TYPE 1,
  CALLSTACK BLOB SUB_TYPE 1
);
CREATE INDEX IX_EXCEPTIONS_KEY ON EXCEPTIONS (KEYEXCEPTION);

-- BACKUP: Y review data, N shipped reference data, P reference data the
-- user maintains. IMPORTORDER orders restores and transfer imports.
CREATE TABLE FILELIST (
  FILENAME VARCHAR(31) NOT NULL,
  BACKUP VARCHAR(1),
  IMPORTORDER INTEGER,
  CONSTRAINT PK_FILELIST PRIMARY KEY (FILENAME)
);
