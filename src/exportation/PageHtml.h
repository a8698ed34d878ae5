#pragma once

#include <QByteArray>
#include <QString>

// The text of the one-file page around its data: everything it needs to show
// and filter the catalogue, with no network and no other file.
class PageHtml {
public:
    // Records go this many to a data block: each parses alone, in little
    // memory, and the search prepares them a block at a time.
    static constexpr qsizetype RecordsParBloc = 10000;

    // Up to the opening of the first data block.
    static QByteArray debut(const QString& titre);
    // Between two data blocks.
    static QByteArray entreBlocs();
    // After the last block, before the names.
    static QByteArray avantNoms();
    // After the names: the script, and the page's end.
    static QByteArray fin();
};
