#pragma once

#include "AccountRow.h"

#include <QString>

// Why a row can't do what it is asked, in a sentence: the one wording for the row, its menu and
// the command line.
namespace RowRefusal {
QString reason(AccountRow::Refusal refusal);
} // namespace RowRefusal
