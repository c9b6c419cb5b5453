// The precompiled file format: a versioned container holding the parsed program.
//
//   magic "ORVPSCB1" | u32 format version | u32 payload length | u32 CRC-32 of payload | payload
//   payload (QDataStream, Qt 6.4 format, big-endian): u32 file count and the file names,
//   then the tree in pre-order: u8 kind, i32 line, i32 col, i32 file, i32 flags, i64 num,
//   f64 fnum, text, u32 child count, children. Texts are u32 byte count + UTF-8.
// The reader checks everything it reads (bounds, kinds, depth) and never trusts the payload.
#pragma once

#include "script/engine/Ast.h"

#include <QByteArray>
#include <QStringList>

namespace orv::script {

constexpr quint32 kCompiledFormatVersion = 1;

QByteArray writeCompiled(const AstNode& program, const QStringList& files);
// Throws CompileError (position 0:0) with a clear message for a stale, truncated or corrupt file.
AstPtr readCompiled(const QByteArray& data, QStringList* files);

} // namespace orv::script
