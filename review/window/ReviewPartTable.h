#pragma once

#include <QString>

// Which window serves each tab of the review window, and which REVIEW status
// column its tab icon follows. The tab captions are the part names of
// GetReviewParts.
namespace ReviewPartTable {

// The part window class of a tab: review types that contain "A" take the
// audit windows for Part B and Part C. Empty for an unknown tab.
QString PartWindowClass(const QString& tabCaption, const QString& revType);

// The status column of a tab (captions compared without regard to case);
// empty for a tab without one.
QString StatusColumn(const QString& tabCaption);

}  // namespace ReviewPartTable
