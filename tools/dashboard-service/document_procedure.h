#pragma once

namespace pontelo::service {

// On MariaDB a post is one call of a procedure the schema keeps on the server: the company's row
// locked, the key checked, the document and its headline inserted and the history pruned, in one
// transaction it opens and commits itself. Each statement run from here costs a round trip to the
// server; the procedure's cost none. Its pruning reads the ids as kHistoryPruning does, by a
// plain read (which locks nothing) through the (email, dia, id) indexes, and deletes those rows by
// id, one at a time (a post usually removes one, and reads it with the count of those left): so a
// post locks no other company's rows. A refusal is an error of the procedure's own, raised after it
// rolled back. Its text is that of a schema step: a change to it is a new step.
inline constexpr const char *kSaveDocumentProcedure =
    "CREATE OR REPLACE PROCEDURE painel_gravar_documento("
    " IN p_email VARCHAR(254) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin,"
    " IN p_chave VARCHAR(64) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin,"
    " IN p_recebido VARCHAR(32) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin,"
    " IN p_dia CHAR(10) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin,"
    " IN p_vendas DOUBLE, IN p_lucro DOUBLE, IN p_corpo LONGBLOB,"
    " IN p_mais_antigo CHAR(10) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, IN p_por_dia INT)"
    " MODIFIES SQL DATA"
    " BEGIN"
    " DECLARE v_cadastrada INT;"
    " DECLARE v_chave VARCHAR(64) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin;"
    " DECLARE v_documento BIGINT;"
    " DECLARE v_corte BIGINT;"
    " DECLARE v_id BIGINT;"
    " DECLARE v_linhas INT;"
    " DECLARE v_fim INT DEFAULT 0;"
    " DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_fim = 1;"
    " DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;"
    " START TRANSACTION;"
    // Posts for one company through several processes are written one after the other.
    " SELECT cadastrada, chave INTO v_cadastrada, v_chave FROM empresas WHERE email = p_email"
    " FOR UPDATE;"
    " IF v_fim OR NOT v_cadastrada THEN"
    " SIGNAL SQLSTATE '45000' SET MYSQL_ERRNO = 30001, MESSAGE_TEXT = 'empresa nao cadastrada';"
    " END IF;"
    // The key has full entropy: comparing its digest tells a guesser nothing of the key.
    " IF v_chave <> '' AND NOT v_chave <=> p_chave THEN"
    " SIGNAL SQLSTATE '45000' SET MYSQL_ERRNO = 30002, MESSAGE_TEXT = 'outra chave ligada';"
    " END IF;"
    " INSERT INTO documentos (email, recebido, dia, vendas_dia, corpo)"
    " VALUES (p_email, p_recebido, p_dia, p_vendas, p_corpo);"
    " SET v_documento = LAST_INSERT_ID();"
    " INSERT INTO chegadas (email, recebido, dia, vendas_dia, lucro_dia)"
    " VALUES (p_email, p_recebido, p_dia, p_vendas, p_lucro);"
    // Today's headlines beyond a day's worth, oldest first: up to the newest of those beyond,
    // none while there are fewer.
    " SELECT id INTO v_corte FROM chegadas WHERE email = p_email AND dia = p_dia"
    " ORDER BY id DESC LIMIT 1 OFFSET p_por_dia;"
    // Today's earlier documents (of each day only the last stays) and days beyond those kept.
    " documentos: LOOP"
    " SELECT max(id), count(*) INTO v_id, v_linhas FROM documentos WHERE email = p_email"
    " AND (dia = p_dia AND id < v_documento OR dia < p_mais_antigo);"
    " IF v_linhas = 0 THEN LEAVE documentos; END IF;"
    " DELETE FROM documentos WHERE id = v_id;"
    " IF v_linhas = 1 THEN LEAVE documentos; END IF;"
    " END LOOP;"
    " chegadas: LOOP"
    " SELECT max(id), count(*) INTO v_id, v_linhas FROM chegadas WHERE email = p_email"
    " AND (dia = p_dia AND id <= v_corte OR dia < p_mais_antigo);"
    " IF v_linhas = 0 THEN LEAVE chegadas; END IF;"
    " DELETE FROM chegadas WHERE id = v_id;"
    " IF v_linhas = 1 THEN LEAVE chegadas; END IF;"
    " END LOOP;"
    " COMMIT;"
    " END";

// Its values, in order: the company, the presented key's digest (null when none), the time
// received, today, the day's sales and profit, the document, the oldest day kept and the headlines
// kept a day.
inline constexpr const char *kSaveDocumentCall =
    "CALL painel_gravar_documento(?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The procedure's refusals, as the server's error numbers.
inline constexpr int kNotRegisteredCode = 30001;
inline constexpr int kWrongKeyCode = 30002;

} // namespace pontelo::service
