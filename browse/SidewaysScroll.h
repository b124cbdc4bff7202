#pragma once

namespace browse {

// The sideways scroll offset of a view that shows the start of a row (its icon and the beginning
// of its caption): the present offset where that part is in view already, otherwise the nearest
// one that shows it; a row wider than the view gets its start at the view's left edge. All in
// pixels of the view's content.
int offsetShowingRowStart(int offset, int rowLeft, int rowWidth, int viewWidth);

} // namespace browse
