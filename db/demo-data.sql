/* Demo data of a company database: VAT rates and cash-sale invoices of three points of
   sale (prefixes FV, PV and CA) dated in the current month and the two before it,
   relative to the day the database is created, and the rights every user of the demo
   gets. An isql script run after schema.sql; demo-today.sql adds the sales of the day. */

INSERT INTO TARIFA_IVA (TAIV_CODIGO, TAIV_NOMBRE, TAIV_PORC) VALUES ('EXC', 'Excluido', 0);
INSERT INTO TARIFA_IVA (TAIV_CODIGO, TAIV_NOMBRE, TAIV_PORC) VALUES ('EXE', 'Exento', 0);
INSERT INTO TARIFA_IVA (TAIV_CODIGO, TAIV_NOMBRE, TAIV_PORC) VALUES ('RED', 'Tarifa reducida', 5);
INSERT INTO TARIFA_IVA (TAIV_CODIGO, TAIV_NOMBRE, TAIV_PORC) VALUES ('GEN', 'Tarifa general', 19);

SET TERM ^ ;
EXECUTE BLOCK
AS
DECLARE VARIABLE HOY DATE;
DECLARE VARIABLE MES INTEGER;
DECLARE VARIABLE DIA INTEGER;
DECLARE VARIABLE NUMERO INTEGER;
DECLARE VARIABLE FECHA DATE;
DECLARE VARIABLE B5 NUMERIC(15,2);
DECLARE VARIABLE B19 NUMERIC(15,2);
BEGIN
  HOY = CURRENT_DATE;
  NUMERO = 1000;
  /* Two months back, last month and this month: invoices on the 1st, 5th, 10th and 15th
     (only those not later than today in the current month), for every prefix. */
  MES = 2;
  WHILE (MES >= 0) DO
  BEGIN
    DIA = 1;
    WHILE (DIA <= 15) DO
    BEGIN
      FECHA = DATEADD(DIA - 1 DAY TO DATEADD(-MES MONTH TO DATEADD(1 - EXTRACT(DAY FROM HOY) DAY TO HOY)));
      IF (FECHA <= HOY) THEN
      BEGIN
        NUMERO = NUMERO + 1;
        B5 = 20000 + DIA * 1000;
        B19 = 50000 + MES * 7000 + DIA * 100;
        INSERT INTO FACTURA_CONTADO (FACO_PREFIJO, FACO_NUMERO, FACO_FECHA, FACO_BASE_0, FACO_BASE_5,
                                     FACO_BASE_19, FACO_IVA_5, FACO_IVA_19)
          VALUES ('FV', :NUMERO, :FECHA, 12000, :B5, :B19, :B5 * 0.05, :B19 * 0.19);
        INSERT INTO FACTURA_CONTADO (FACO_PREFIJO, FACO_NUMERO, FACO_FECHA, FACO_BASE_0, FACO_BASE_5,
                                     FACO_BASE_19, FACO_IVA_5, FACO_IVA_19)
          VALUES ('PV', :NUMERO, :FECHA, 0, 0, :B19 + 15000, 0, (:B19 + 15000) * 0.19);
        INSERT INTO FACTURA_CONTADO (FACO_PREFIJO, FACO_NUMERO, FACO_FECHA, FACO_BASE_0, FACO_BASE_5,
                                     FACO_BASE_19, FACO_IVA_5, FACO_IVA_19)
          VALUES ('CA', :NUMERO, :FECHA, 8500, :B5 / 2, 0, :B5 / 2 * 0.05, 0);
      END
      IF (DIA = 1) THEN DIA = 5; ELSE DIA = DIA + 5;
    END
    MES = MES - 1;
  END
END^
SET TERM ; ^

/* In the demo anyone may use the tool: every user gets what the tool touches. */
GRANT EXECUTE ON PROCEDURE CONTADO_PAVONEL_PREF TO PUBLIC;
GRANT SELECT, INSERT, UPDATE, DELETE ON AJUSTE_CIERRE TO PUBLIC;
GRANT SELECT ON TARIFA_IVA TO PUBLIC;

COMMIT;
