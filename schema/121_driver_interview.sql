-- Whether the driver was interviewed ("T"/"F"), ticked in the worksheets'
-- driver lists.
ALTER TABLE DRDATA ADD INTERVIEW VARCHAR(1);
