-- Stand-in for the PDV (point-of-sale) database: the one table the counter
-- station reads from it. Firebird 3.0, dialect 3, database created with
-- DEFAULT CHARACTER SET WIN1254.

-- Tax situations: the CFOP that item entry copies into an item whose
-- product has this CODSITTRIB in the back office's CadProdutosFiscal.
-- CODSITTRIB has the back office's type, char(16), so the two compare alike.
CREATE TABLE CADSITTRIB (
  CODSITTRIB CHAR(16) NOT NULL,
  CFOP VARCHAR(8),
  DESCRICAO VARCHAR(80),
  CONSTRAINT PK_CADSITTRIB PRIMARY KEY (CODSITTRIB)
);
