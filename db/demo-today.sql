/* The sales of the day the demo starts on: one cash-sale invoice for each prefix (FV, PV,
   CA) dated today, added only where that prefix has no invoice of today yet. The tool
   proposes today as both dates after login, so F2 then has something to post whatever
   day the demo database was made. An isql script, run by scripts/demo-database.sh at every
   start of the demo; a second run on the same day adds nothing. */

SET TERM ^ ;
EXECUTE BLOCK
AS
DECLARE VARIABLE PREFIJO VARCHAR(20);
DECLARE VARIABLE NUMERO INTEGER;
BEGIN
  FOR SELECT P FROM (SELECT 'FV' AS P FROM RDB$DATABASE UNION ALL
                     SELECT 'PV' FROM RDB$DATABASE UNION ALL
                     SELECT 'CA' FROM RDB$DATABASE)
      INTO :PREFIJO DO
  BEGIN
    IF (NOT EXISTS (SELECT 1 FROM FACTURA_CONTADO
                     WHERE FACO_PREFIJO = :PREFIJO AND FACO_FECHA = CURRENT_DATE)) THEN
    BEGIN
      SELECT COALESCE(MAX(FACO_NUMERO), 1000) + 1 FROM FACTURA_CONTADO WHERE FACO_PREFIJO = :PREFIJO
        INTO :NUMERO;
      IF (PREFIJO = 'FV') THEN
        INSERT INTO FACTURA_CONTADO (FACO_PREFIJO, FACO_NUMERO, FACO_FECHA, FACO_BASE_0, FACO_BASE_5,
                                     FACO_BASE_19, FACO_IVA_5, FACO_IVA_19)
          VALUES ('FV', :NUMERO, CURRENT_DATE, 15000, 24000, 61000, 1200, 11590);
      ELSE IF (PREFIJO = 'PV') THEN
        INSERT INTO FACTURA_CONTADO (FACO_PREFIJO, FACO_NUMERO, FACO_FECHA, FACO_BASE_0, FACO_BASE_5,
                                     FACO_BASE_19, FACO_IVA_5, FACO_IVA_19)
          VALUES ('PV', :NUMERO, CURRENT_DATE, 0, 0, 78000, 0, 14820);
      ELSE
        INSERT INTO FACTURA_CONTADO (FACO_PREFIJO, FACO_NUMERO, FACO_FECHA, FACO_BASE_0, FACO_BASE_5,
                                     FACO_BASE_19, FACO_IVA_5, FACO_IVA_19)
          VALUES ('CA', :NUMERO, CURRENT_DATE, 9000, 10000, 0, 500, 0);
    END
  END
END^
SET TERM ; ^

COMMIT;
