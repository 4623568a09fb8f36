-- sample rows: the scoring explanations of the safety audit result (English
-- and Spanish placeholders for the agency's wording), the Spanish text of the
-- sample audit questions, and one service centre and one agency office for
-- the corrective-action notice (invented names and addresses).
INSERT INTO DOCUMENTS (DOCUMENT_NAME, DOCUMENT_TEXT, DOCUMENT_TEXT2) VALUES ('SrScore', 'Sample text of the scoring methodology: each acute question answered badly counts 1.5 points, each critical one 1 point; a factor with 3 points or more fails.', NULL);
INSERT INTO DOCUMENTS (DOCUMENT_NAME, DOCUMENT_TEXT, DOCUMENT_TEXT2) VALUES ('SrScoreSP', 'Texto de muestra de la metodología de puntuación: cada pregunta aguda contestada mal cuenta 1.5 puntos, cada crítica 1 punto; un factor con 3 puntos o más reprueba.', NULL);
INSERT INTO FIELD_ADMINISTRATORS (SERVICE_CENTER_KEY, SC_STATE, FA_NAME, SC_NAME, SC_ADDRESS, SC_CITY, SC_ZIP) VALUES ('SAMPLE', 'DC', 'Sample Administrator', 'Sample Service Center', '1 Sample Square', 'Washington', '20001');
INSERT INTO QORDALOG (STATE, OFFICE, CITY, ADDRESS, ZIP, PHONE, FAX) VALUES ('DC', 0, 'Washington', '2 Sample Avenue', '20002', '2025550100', '2025550101');
UPDATE SAREF SET LONGQ_SPANISH = '¿Tiene el transportista la responsabilidad financiera mínima requerida?', SHORTQ_SPANISH = '¿Responsabilidad financiera mínima?' WHERE SAKEY = '001';
UPDATE SAREF SET LONGQ_SPANISH = '¿Lleva el transportista un registro de accidentes?', SHORTQ_SPANISH = '¿Registro de accidentes?' WHERE SAKEY = '002';
UPDATE SAREF SET LONGQ_SPANISH = '¿Mantiene el transportista un archivo de calificación para cada conductor?', SHORTQ_SPANISH = '¿Archivo de calificación?' WHERE SAKEY = '010';
UPDATE SAREF SET LONGQ_SPANISH = '¿Tiene el transportista un programa de pruebas aleatorias?', SHORTQ_SPANISH = '¿Pruebas aleatorias?' WHERE SAKEY = '011';
UPDATE SAREF SET LONGQ_SPANISH = '¿Exige el transportista que los conductores lleven registros de servicio?', SHORTQ_SPANISH = '¿Registros de servicio?' WHERE SAKEY = '020';
UPDATE SAREF SET LONGQ_SPANISH = '¿Se inspeccionan periódicamente los vehículos del transportista?', SHORTQ_SPANISH = '¿Inspección periódica?' WHERE SAKEY = '030';
UPDATE SAREF SET LONGQ_SPANISH = '¿Van los materiales peligrosos acompañados de documentos de embarque?', SHORTQ_SPANISH = '¿Documentos de embarque?' WHERE SAKEY = '040';
UPDATE SAREF SET LONGQ_SPANISH = '¿Están los registros del transportista libres de anotaciones falsas?', SHORTQ_SPANISH = '¿Registros sin falsedades?' WHERE SAKEY = '050';
