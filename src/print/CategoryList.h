#pragma once
#include "data/ReferenceLists.h"

#include <QList>

class PageWriter;

// A printed row: the reference list's category.
using CategoryRow = Category;

// Pages of the list: 53 rows a page, rounded up.
int categoryPages(int rows);

// The printed list of activity categories: 53 rows a page, each page its
// own document. A failure ends the document being printed and stops.
void printCategories(PageWriter& page, const QList<CategoryRow>& rows);
