#pragma once
// The warning quillmere-fill gives for tags left without a value.

#include "app/fill/fill_job.h"

#include <QString>

// "no value for A, B, C": the distinct names of the rows `values` leaves
// unfilled, in row order. A template can hold thousands of tags thousands of
// characters long (nested brackets), so at most ten names are written, each
// cut to 100 characters, followed by how many more there are. Empty when
// every row has a value.
QString unfilledWarning(const FillJob &job, const FillJob::RowValues &values);
