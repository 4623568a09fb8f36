-- Part A child tables: classifications, cargo, hazardous materials, vehicles,
-- and the installation's own fields. One row per review and code; the keys
-- are not declared unique because imports may bring a code the reference
-- tables do not know (stored empty) more than once.

CREATE TABLE PTACLASS (
  REVKEY VARCHAR(15) NOT NULL,
  CLASSCODE VARCHAR(2),
  CLASSOTHER VARCHAR(10)
);
CREATE INDEX IX_PTACLASS_REVKEY ON PTACLASS (REVKEY, CLASSCODE);

-- Cargo categories: two-letter codes; "ZZ" other (CARGOOTHER), "PS" passengers.
CREATE TABLE PTACARGO (
  REVKEY VARCHAR(15) NOT NULL,
  CARGOCODE VARCHAR(2),
  CARGOOTHER VARCHAR(20)
);
CREATE INDEX IX_PTACARGO_REVKEY ON PTACARGO (REVKEY, CARGOCODE);

-- Hazardous material categories: HMCODE "1" to "42" of HMREF;
-- HMCARRSHIP C carried, S shipped, B both; HMPACKAGE B bulk, N non-bulk, A both.
CREATE TABLE PTAHM (
  REVKEY VARCHAR(15) NOT NULL,
  HMCODE VARCHAR(2) NOT NULL,
  HMCARRSHIP VARCHAR(1),
  HMPACKAGE VARCHAR(1),
  CONSTRAINT PK_PTAHM PRIMARY KEY (REVKEY, HMCODE)
);

-- Vehicle counts by vehicle type.
CREATE TABLE VEHICLE_DATA (
  REVKEY VARCHAR(13) NOT NULL,
  KEY_VEHICLE_TYPE INTEGER NOT NULL,
  OWNED INTEGER,
  TERM_LEASED INTEGER,
  TRIP_LEASED INTEGER,
  CONSTRAINT PK_VEHICLE_DATA PRIMARY KEY (REVKEY, KEY_VEHICLE_TYPE)
);

-- Values of the locally defined fields, one row per review and field.
CREATE TABLE LOCALLY_DEFINED_DATA (
  REVKEY VARCHAR(15) NOT NULL,
  FIELDNUM INTEGER NOT NULL,
  STATEDATA VARCHAR(255),
  CONSTRAINT PK_LOCALLY_DEFINED_DATA PRIMARY KEY (REVKEY, FIELDNUM)
);
