#include "post/module_form_poster.h"

#include "common/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#ifdef __ELF__
#include <cstring>
#include <elf.h>
#endif

namespace pontelo {
namespace {

#ifdef __ELF__
// The system's loader maps a module's segments without checking that the file holds them, and the
// first touch of a page past the end of a file cut short kills the process: such a file is refused
// before it is loaded. A file that is no 64-bit ELF object is left for the loader to refuse.
bool cutShort(const QString &path) {
  QFile file(path);
  Elf64_Ehdr header;
  if (!file.open(QIODevice::ReadOnly) ||
      file.read(reinterpret_cast<char *>(&header), sizeof header) != sizeof header ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
    return false;
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    if (!file.seek(qint64(header.e_phoff) + qint64(i) * header.e_phentsize) ||
        file.read(reinterpret_cast<char *>(&segment), sizeof segment) != sizeof segment)
      return true;
    if (segment.p_type == PT_LOAD && segment.p_offset + segment.p_filesz > quint64(file.size()))
      return true;
  }
  return false;
}
#else
bool cutShort(const QString &) {
  return false;
}
#endif

} // namespace

ModuleFormPoster::ModuleFormPoster(QStringList folders, FormPostOptions options,
                                   const StopRequest *stop, ServiceKeys *keys)
    : folders_(std::move(folders)), options_(std::move(options)), stop_(stop), keys_(keys) {}

FormAnswer ModuleFormPoster::send(const QString &address, const FormFields &fields) {
  return loaded().send(address, fields);
}

FormPoster &ModuleFormPoster::loaded() {
  if (poster_)
    return *poster_;
  QStringList failures;
  for (const QString &folder : folders_) {
    const QString path = QDir(folder).filePath(QLatin1String(kFormPosterModule));
    if (!QFileInfo::exists(path)) {
      failures << QStringLiteral("%1 não existe").arg(path);
      continue;
    }
    if (cutShort(path)) {
      failures << QStringLiteral("%1 está incompleto").arg(path);
      continue;
    }
    library_.setFileName(path);
    if (library_.load())
      break;
    failures << library_.errorString();
  }
  if (!library_.isLoaded())
    throw Error(QStringLiteral("Não foi possível carregar o cliente HTTP (%1): %2")
                    .arg(QLatin1String(kFormPosterModule), failures.join(QStringLiteral("; "))));
  const auto make = reinterpret_cast<MakeFormPoster *>(library_.resolve(kMakeFormPosterEntry));
  if (!make) {
    const QString why = library_.errorString();
    library_.unload();
    throw Error(QStringLiteral("O cliente HTTP não pôde ser iniciado: %1").arg(why));
  }
  poster_.reset(make(options_, stop_, keys_));
  if (!poster_)
    throw Error(QStringLiteral("Falha ao iniciar o cliente HTTP."));
  return *poster_;
}

QStringList programModuleFolders() {
  const QDir folder(QCoreApplication::applicationDirPath());
  return {folder.path(),
          QDir::cleanPath(folder.filePath(QStringLiteral(PONTELO_MODULE_FROM_EXECUTABLE))),
          QDir::cleanPath(folder.filePath(QStringLiteral(PONTELO_MODULE_FROM_WINDOW_PROGRAM)))};
}

} // namespace pontelo
