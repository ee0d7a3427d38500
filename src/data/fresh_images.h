#pragma once

#include <QByteArray>
#include <optional>

// The bytes of a new tallivar.db that holds every table of the folders given (TableHome
// flags), marked as ours and in write-ahead-log mode: the file that creating the tables one by
// one would give. A build step makes them from the schema (fresh_images_writer), so a new
// folder's file is written whole instead of parsing a hundred CREATE statements at each first
// start. Nothing for a combination of folders that has no image.
std::optional<QByteArray> freshDatabaseImage(unsigned homes);
