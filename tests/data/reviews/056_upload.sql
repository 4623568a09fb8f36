-- Uploads to ZOLTA: two reviews of carriers with the same name (one printed
-- and ready, one uploaded), a printed review for "Remove from Available
-- List", and the upload errors of both twins, of a review that was deleted
-- and one without a date. Keys follow the shared scheme with n in 5600-5699.
--
--   n     REVKEY          S_COMPLETE  carrier (NAME_)
--   5600  S450PSZZ000AA   P           TWIN PEAKS LOGISTICS
--   5601  S450PTZZ000AA   M           TWIN PEAKS LOGISTICS  (uploaded 2026-06-03)
--   5602  S450PUZZ000AA   P           KINGFISHER CARTAGE
--   ZZGONE0000001: upload errors of a review that is no longer there.

INSERT INTO REVIEW (REVKEY, FED_NUM, NAME_, COUNTRY, REVTYPE, INCLUDE_SCR, SINUM, REVDATE, S_COMPLETE, S_A, S_B, S_C, S_RCMD)
VALUES ('S450PSZZ000AA', '3156000', 'TWIN PEAKS LOGISTICS', 'US', 'C', '0', 'ZZ0000', '2026-05-20', 'P', 'P', 'P', 'P', 'P');
INSERT INTO REVIEW (REVKEY, FED_NUM, NAME_, COUNTRY, REVTYPE, INCLUDE_SCR, SINUM, REVDATE, S_COMPLETE, S_UPLOADED, S_A, S_B, S_C, S_RCMD)
VALUES ('S450PTZZ000AA', '3156001', 'TWIN PEAKS LOGISTICS', 'US', 'A', '0', 'ZZ0000', '2026-05-21', 'M', '2026-06-03', 'P', 'P', 'P', 'P');
INSERT INTO REVIEW (REVKEY, FED_NUM, NAME_, COUNTRY, REVTYPE, INCLUDE_SCR, SINUM, REVDATE, S_COMPLETE, S_A, S_B, S_C, S_RCMD)
VALUES ('S450PUZZ000AA', '3156002', 'KINGFISHER CARTAGE', 'US', 'C', '0', 'ZZ0000', '2026-05-22', 'P', 'P', 'P', 'P', 'P');

INSERT INTO UPLOAD_ERRORS (REVKEY, ERRORDATE, ERRORTEXT) VALUES ('S450PSZZ000AA', '2026-06-01', 'Carrier address is missing a ZIP code.');
INSERT INTO UPLOAD_ERRORS (REVKEY, ERRORDATE, ERRORTEXT) VALUES ('S450PSZZ000AA', '2026-06-01', 'Review date lies after the upload date.');
INSERT INTO UPLOAD_ERRORS (REVKEY, ERRORDATE, ERRORTEXT) VALUES ('S450PSZZ000AA', '2026-06-02', 'Carrier address is missing a ZIP code.');
INSERT INTO UPLOAD_ERRORS (REVKEY, ERRORDATE, ERRORTEXT) VALUES ('S450PSZZ000AA', NULL, 'Warning without a date.');
INSERT INTO UPLOAD_ERRORS (REVKEY, ERRORDATE, ERRORTEXT) VALUES ('S450PTZZ000AA', '2026-06-01', 'Accepted with warnings: O''Brien listed twice.');
INSERT INTO UPLOAD_ERRORS (REVKEY, ERRORDATE, ERRORTEXT) VALUES ('ZZGONE0000001', '2026-05-30', 'Review could not be found.');
