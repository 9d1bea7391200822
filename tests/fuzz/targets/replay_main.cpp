// Runs a fuzz target over every file of its corpus folder, so that an input once found stays
// checked by the ordinary test suite (and its build, which has no fuzzer).
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s PASTA_DO_CORPUS\n", argv[0]);
    return 2;
  }
  // Absolute, since a target may work in a folder of its own.
  QDirIterator files(QDir(QString::fromLocal8Bit(argv[1])).absolutePath(), QDir::Files);
  int replayed = 0;
  while (files.hasNext()) {
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "não foi possível ler %s\n", qPrintable(file.fileName()));
      return 1;
    }
    const QByteArray bytes = file.readAll();
    std::fprintf(stderr, "%s\n", qPrintable(file.fileName()));
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                           std::size_t(bytes.size()));
    ++replayed;
  }
  std::printf("%d entradas sem falha\n", replayed);
  return replayed > 0 ? 0 : 1;
}
