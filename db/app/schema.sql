-- The web sales application's tables that the synchroniser writes, as a stand-in for the
-- application's own database: the columns it writes, plus some the application keeps for itself
-- and that the synchroniser must leave alone. Loaded into an empty database.

CREATE TABLE vendas (
  codigo INT NOT NULL PRIMARY KEY,
  total DOUBLE,
  data DATE,
  fiscal CHAR(1)
) ENGINE = InnoDB DEFAULT CHARSET = utf8mb4;

CREATE TABLE forma (
  codigo INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  descricao VARCHAR(100) NOT NULL DEFAULT '',
  valor DOUBLE
) ENGINE = InnoDB DEFAULT CHARSET = utf8mb4;

CREATE TABLE pagar (
  codigo INT NOT NULL PRIMARY KEY,
  valor DOUBLE,
  historico VARCHAR(150),
  situacao VARCHAR(10)
) ENGINE = InnoDB DEFAULT CHARSET = utf8mb4;

CREATE TABLE receber (
  codigo INT NOT NULL PRIMARY KEY,
  valor DOUBLE,
  historico VARCHAR(150),
  situacao VARCHAR(10)
) ENGINE = InnoDB DEFAULT CHARSET = utf8mb4;

-- One row per sale; the application marks payments and notes on it.
CREATE TABLE ficha_cliente (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  codigo INT,
  historico VARCHAR(150),
  valor DOUBLE,
  fkvenda INT,
  pago CHAR(1) NOT NULL DEFAULT 'N',
  observacao VARCHAR(200),
  criado_em DATETIME,
  KEY ix_ficha_cliente_fkvenda (fkvenda)
) ENGINE = InnoDB DEFAULT CHARSET = utf8mb4;

-- The shop's catalogue; the synchroniser only keeps quantity up to date.
CREATE TABLE tec_products (
  id INT NOT NULL PRIMARY KEY,
  code VARCHAR(50) NOT NULL,
  name VARCHAR(255) NOT NULL,
  unit VARCHAR(10),
  price DECIMAL(25, 4) NOT NULL DEFAULT 0,
  alert_quantity DECIMAL(15, 4) NOT NULL DEFAULT 0,
  quantity DECIMAL(15, 4) NOT NULL DEFAULT 0,
  UNIQUE KEY ux_tec_products_code (code)
) ENGINE = InnoDB DEFAULT CHARSET = utf8mb4;
