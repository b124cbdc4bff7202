#pragma once

// The folder tree and the file list that follows it.
#include "browse/DirectoryTree.h"
#include "browse/FileList.h"
