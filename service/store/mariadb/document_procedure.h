#pragma once

namespace pontelo::service {

// On MariaDB a post (CompanyStore::saveDocument says what it keeps) is one call of a procedure the
// schema keeps on the server, which locks the company's row, in one transaction it opens and
// commits itself. Each statement run from here costs a round trip to the server; the procedure's
// cost none. Rows are found by plain reads, which lock nothing, and removed by id, so a
// post locks no other company's rows. A refusal is an error of the procedure's own, raised after
// it rolled back. A post whose document is the day's document byte for byte, with the day's last
// headline, is the till sending again a post whose answer it did not get (a link lost before the
// answer, a node lost while it committed): it gives the day's document and its last headline its
// time and adds nothing, so a post sent twice is kept once. The post names the zone it took the
// day from, as the company's row held it when read before; a row that holds another refuses the
// post, which is read again and sent again. The company's row names the day's document and its
// last headline, so a post of the same day reads no index for them. Its text is that of a schema
// step: a change to it is a new step.
inline constexpr const char *kSaveDocumentProcedure =
    "CREATE OR REPLACE PROCEDURE painel_gravar_documento("
    " IN p_email VARCHAR(254) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin,"
    " IN p_chave VARCHAR(64) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin,"
    " IN p_recebido VARCHAR(32) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin,"
    " IN p_dia CHAR(10) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin,"
    " IN p_vendas DOUBLE, IN p_lucro DOUBLE, IN p_corpo LONGBLOB,"
    " IN p_mais_antigo CHAR(10) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, IN p_por_dia INT,"
    " IN p_fuso VARCHAR(64) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin)"
    " MODIFIES SQL DATA"
    " BEGIN"
    " DECLARE v_cadastrada INT;"
    " DECLARE v_chave VARCHAR(64) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin;"
    " DECLARE v_dia CHAR(10) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin;"
    " DECLARE v_fuso VARCHAR(64) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin;"
    " DECLARE v_chegadas INT;"
    " DECLARE v_documento BIGINT;"
    " DECLARE v_ultima BIGINT;"
    " DECLARE v_id BIGINT;"
    " DECLARE v_linhas INT;"
    " DECLARE v_mesmo INT DEFAULT 0;"
    " DECLARE v_fim INT DEFAULT 0;"
    " DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_fim = 1;"
    " DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;"
    " START TRANSACTION;"
    " SELECT cadastrada, chave, chegadas_dia, chegadas_no_dia, ifnull(fuso, ''), documento_do_dia,"
    " ultima_chegada INTO v_cadastrada, v_chave, v_dia, v_chegadas, v_fuso, v_documento, v_ultima"
    " FROM empresas WHERE email = p_email FOR UPDATE;"
    " IF v_fim OR NOT v_cadastrada THEN"
    " SIGNAL SQLSTATE '45000' SET MYSQL_ERRNO = 30001, MESSAGE_TEXT = 'empresa nao cadastrada';"
    " END IF;"
    // The key has full entropy: comparing its digest tells a guesser nothing of the key.
    " IF v_chave <> '' AND NOT v_chave <=> p_chave THEN"
    " SIGNAL SQLSTATE '45000' SET MYSQL_ERRNO = 30002, MESSAGE_TEXT = 'outra chave ligada';"
    " END IF;"
    " IF v_fuso <> ifnull(p_fuso, '') THEN"
    " SIGNAL SQLSTATE '45000' SET MYSQL_ERRNO = 30003, MESSAGE_TEXT = 'fuso mudou';"
    " END IF;"
    // The row names the day's document and last headline while its day is today's; another day's
    // (a new day, a zone moved back, a store filled without posts) are looked for.
    " IF NOT v_dia <=> p_dia THEN"
    " SELECT max(id) INTO v_documento FROM documentos WHERE email = p_email AND dia = p_dia;"
    " SELECT max(id) INTO v_ultima FROM chegadas WHERE email = p_email AND dia = p_dia;"
    " END IF;"
    // The document is compared only when the headline matches: most posts differ there.
    " IF v_documento IS NOT NULL AND v_ultima IS NOT NULL THEN"
    " SELECT vendas_dia <=> p_vendas AND lucro_dia <=> p_lucro INTO v_mesmo FROM chegadas"
    " WHERE id = v_ultima;"
    " IF v_mesmo THEN"
    " SELECT corpo = p_corpo INTO v_mesmo FROM documentos WHERE id = v_documento;"
    " END IF;"
    " END IF;"
    " IF v_mesmo THEN"
    " UPDATE documentos SET recebido = p_recebido, versao = versao + 1 WHERE id = v_documento;"
    " UPDATE chegadas SET recebido = p_recebido WHERE id = v_ultima;"
    " ELSE"
    " IF v_dia <=> p_dia THEN"
    " SET v_chegadas = v_chegadas + 1;"
    " ELSE"
    " documentos: LOOP"
    " SELECT max(id), count(*) INTO v_id, v_linhas FROM documentos"
    " WHERE email = p_email AND dia < p_mais_antigo;"
    " IF v_linhas = 0 THEN LEAVE documentos; END IF;"
    " DELETE FROM documentos WHERE id = v_id;"
    " IF v_linhas = 1 THEN LEAVE documentos; END IF;"
    " END LOOP;"
    " chegadas: LOOP"
    " SELECT max(id), count(*) INTO v_id, v_linhas FROM chegadas"
    " WHERE email = p_email AND dia < p_mais_antigo;"
    " IF v_linhas = 0 THEN LEAVE chegadas; END IF;"
    " DELETE FROM chegadas WHERE id = v_id;"
    " IF v_linhas = 1 THEN LEAVE chegadas; END IF;"
    " END LOOP;"
    " SELECT count(*) + 1 INTO v_chegadas FROM chegadas WHERE email = p_email AND dia = p_dia;"
    " END IF;"
    " INSERT INTO chegadas (email, recebido, dia, vendas_dia, lucro_dia)"
    " VALUES (p_email, p_recebido, p_dia, p_vendas, p_lucro);"
    " SET v_ultima = last_insert_id();"
    " IF v_chegadas > p_por_dia THEN"
    " SELECT min(id) INTO v_id FROM chegadas WHERE email = p_email AND dia = p_dia;"
    " DELETE FROM chegadas WHERE id = v_id;"
    " SET v_chegadas = p_por_dia;"
    " END IF;"
    " IF v_documento IS NULL THEN"
    " INSERT INTO documentos (email, recebido, dia, vendas_dia, corpo)"
    " VALUES (p_email, p_recebido, p_dia, p_vendas, p_corpo);"
    " SET v_documento = last_insert_id();"
    " ELSE"
    " UPDATE documentos SET recebido = p_recebido, vendas_dia = p_vendas, corpo = p_corpo,"
    " versao = versao + 1 WHERE id = v_documento;"
    " END IF;"
    " UPDATE empresas SET chegadas_dia = p_dia, chegadas_no_dia = v_chegadas,"
    " documento_do_dia = v_documento, ultima_chegada = v_ultima WHERE email = p_email;"
    " END IF;"
    " COMMIT;"
    " END";

// The procedure, called with these values in order: the company, the presented key's digest
// (null when none), the time received, today, the day's sales and profit, the document, the oldest
// day kept, the headlines kept a day and the zone the day was taken in, as stored (empty: none).
inline constexpr const char *kSaveDocumentName = "painel_gravar_documento";

// The procedure's refusals, as the server's error numbers.
inline constexpr int kNotRegisteredCode = 30001;
inline constexpr int kWrongKeyCode = 30002;
inline constexpr int kZoneChangedCode = 30003;

} // namespace pontelo::service
