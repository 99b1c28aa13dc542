-- Installed database of the contributions system.
-- Widths: every text column carries a named CHECK "width_<column>" with the
-- entry limit of the windows, so an over-long value fails the write instead
-- of being stored cut. The declared type repeats the width: readers (list
-- padding) take it from the declared type.
-- Yes/no columns hold -1 (yes) or 0 (no). Amounts are NUMERIC with four
-- decimals of meaning; the program writes them with two.

CREATE TABLE empresas (
  id          INTEGER PRIMARY KEY AUTOINCREMENT,
  cuit        VARCHAR(13) CONSTRAINT width_cuit CHECK (length(cuit) <= 13),
  razonsocial VARCHAR(50) CONSTRAINT width_razonsocial CHECK (length(razonsocial) <= 50),
  fantasia    VARCHAR(50) CONSTRAINT width_fantasia CHECK (length(fantasia) <= 50),
  calle       VARCHAR(50) CONSTRAINT width_calle CHECK (length(calle) <= 50),
  numero      VARCHAR(10) CONSTRAINT width_numero CHECK (length(numero) <= 10),
  piso        VARCHAR(10) CONSTRAINT width_piso CHECK (length(piso) <= 10),
  dpto        VARCHAR(10) CONSTRAINT width_dpto CHECK (length(dpto) <= 10),
  oficina     VARCHAR(10) CONSTRAINT width_oficina CHECK (length(oficina) <= 10),
  telefonos   VARCHAR(50) CONSTRAINT width_telefonos CHECK (length(telefonos) <= 50),
  codpost     VARCHAR(8)  CONSTRAINT width_codpost CHECK (length(codpost) <= 8),
  localidad   VARCHAR(50) CONSTRAINT width_localidad CHECK (length(localidad) <= 50),
  codprov     VARCHAR(50) CONSTRAINT width_codprov CHECK (length(codprov) <= 50),
  email       VARCHAR(50) CONSTRAINT width_email CHECK (length(email) <= 50),
  fechainicio DATE,
  sucursales  INTEGER NOT NULL DEFAULT 0,
  fisica      INTEGER NOT NULL DEFAULT 0,
  codrubro    VARCHAR(10) DEFAULT '' CONSTRAINT width_codrubro CHECK (length(codrubro) <= 10)
);

CREATE TABLE sucursales (
  id        INTEGER PRIMARY KEY AUTOINCREMENT,
  idmatriz  INTEGER,
  suc       INTEGER,
  domicilio VARCHAR(50) CONSTRAINT width_domicilio CHECK (length(domicilio) <= 50),
  codpost   VARCHAR(8)  CONSTRAINT width_codpost CHECK (length(codpost) <= 8),
  localidad VARCHAR(50) CONSTRAINT width_localidad CHECK (length(localidad) <= 50),
  activa    INTEGER NOT NULL DEFAULT -1
);
CREATE INDEX sucursales_idmatriz ON sucursales (idmatriz);

CREATE TABLE liquidaciones (
  id                          INTEGER PRIMARY KEY AUTOINCREMENT,
  idmatriz                    INTEGER,
  mes                         INTEGER,
  anio                        INTEGER,
  tipoboleta                  INTEGER,
  totalempleados              INTEGER,
  porcentaje                  DOUBLE,
  importeapagar05             NUMERIC,
  importepagado05             NUMERIC,
  acta_nro                    VARCHAR(15) CONSTRAINT width_acta_nro CHECK (length(acta_nro) <= 15),
  acta_cuota                  VARCHAR(15) CONSTRAINT width_acta_cuota CHECK (length(acta_cuota) <= 15),
  importeacta                 NUMERIC,
  otros_conceptos             VARCHAR(30) CONSTRAINT width_otros_conceptos CHECK (length(otros_conceptos) <= 30),
  otros_importeapagar         NUMERIC,
  porcentaje2                 DOUBLE,
  total_remuneracion          NUMERIC,
  importeapagar2              NUMERIC,
  importepagado2              NUMERIC,
  orig_rect                   INTEGER,
  otros_conceptos_credito     VARCHAR(30) CONSTRAINT width_otros_conceptos_credito CHECK (length(otros_conceptos_credito) <= 30),
  otros_importeapagar_credito NUMERIC,
  numerador                   INTEGER,
  sac_remuneracion            INTEGER,
  extraord                    INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX liquidaciones_idmatriz ON liquidaciones (idmatriz);
-- coef and pagadocoef are added by the upgrade that runs at every opening.

CREATE TABLE liquidaciones_suc (
  id                  INTEGER PRIMARY KEY AUTOINCREMENT,
  idliquidacion       INTEGER,
  idsucursal          INTEGER,
  totalempleados      INTEGER,
  totalremuneraciones NUMERIC,
  importeapagar05     NUMERIC,
  importepagado05     NUMERIC,
  importeapagar2      NUMERIC,
  importepagado2      NUMERIC
);
CREATE INDEX liquidaciones_suc_idliquidacion ON liquidaciones_suc (idliquidacion);
CREATE INDEX liquidaciones_suc_idsucursal ON liquidaciones_suc (idsucursal);

-- One row per saved branch line, with the branch's data, in the order the
-- lines were saved.
CREATE VIEW liquidsuctot AS
  SELECT ls.idliquidacion AS idliquid,
         ls.idsucursal AS idsuc,
         s.suc AS suc,
         s.domicilio AS domicilio,
         s.localidad AS localidad,
         ls.totalempleados AS totalempleados,
         ls.totalremuneraciones AS totalremuneraciones,
         ls.importeapagar05 AS importeapagar05,
         ls.importepagado05 AS importepagado05,
         ls.importeapagar2 AS importeapagar2,
         ls.importepagado2 AS importepagado2
  FROM liquidaciones_suc ls
  INNER JOIN sucursales s ON s.id = ls.idsucursal
  ORDER BY ls.id;

CREATE TABLE parametros (
  porcentaje  DOUBLE NOT NULL,
  porcentaje2 DOUBLE NOT NULL
);
INSERT INTO parametros (porcentaje, porcentaje2) VALUES (0.5, 2);

CREATE TABLE rubros (
  codigo      VARCHAR(10)  NOT NULL CONSTRAINT width_codigo CHECK (length(codigo) <= 10),
  descripcion VARCHAR(250) NOT NULL CONSTRAINT width_descripcion CHECK (length(descripcion) <= 250)
);
CREATE UNIQUE INDEX rubros_codigo ON rubros (codigo);

CREATE TABLE provincias (
  idprovincia INTEGER PRIMARY KEY,
  provincia   VARCHAR(50) NOT NULL CONSTRAINT width_provincia CHECK (length(provincia) <= 50)
);

CREATE TABLE localidades (
  codigo      VARCHAR(8)  NOT NULL CONSTRAINT width_codigo CHECK (length(codigo) <= 8),
  localidad   VARCHAR(100) NOT NULL CONSTRAINT width_localidad CHECK (length(localidad) <= 100),
  idprovincia INTEGER NOT NULL REFERENCES provincias (idprovincia)
);
CREATE INDEX Codigo ON localidades (codigo);
