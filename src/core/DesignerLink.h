// The designer link: a named shared-memory block through which a designer that started the
// runtime with "/debug" learns about script compile errors.
//
// Block "OrvantaErrors", 272 bytes, little-endian:
//   0  int32  window id of the runtime's main form
//   4  int32  window id of the designer's main window (0 when none is known)
//   8  int32  line of the error
//  12  int32  column of the error
//  16  uint8  length of the message in bytes (0-255)
//  17  255    message text (UTF-8 on Linux, cut at a character boundary)
// On Linux the block is the POSIX shared-memory object "/OrvantaErrors" (/dev/shm/OrvantaErrors),
// which a designer opens with shm_open() and maps read-only. Each report bumps nothing else:
// a designer polls the block or watches the file for changes, since there is no window to post
// a message to.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace orv {

class DesignerLink {
public:
    static constexpr int kSize = 272;
    static constexpr const char* kName = "OrvantaErrors";

    // Creates (or opens) the block and writes the two window ids. Returns nothing when the
    // platform refuses; the runtime then simply has no designer link.
    static std::unique_ptr<DesignerLink> open(quint32 mainWindowId, quint32 designerWindowId);
    ~DesignerLink();
    DesignerLink(const DesignerLink&) = delete;
    DesignerLink& operator=(const DesignerLink&) = delete;

    // Writes offsets 8-271: line, column, message length and text.
    void reportError(const QString& message, int line, int column);

    // The block's current bytes (for tests and diagnostics).
    QByteArray contents() const;

    // Encodes an error as the bytes from offset 8 on (264 bytes); pure, for tests.
    static QByteArray encodeError(const QString& message, int line, int column);

private:
    DesignerLink() = default;
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace orv
