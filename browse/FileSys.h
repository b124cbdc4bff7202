#pragma once

// The folder tree and the file list that follows it.
#include "DirectoryTree.h"
#include "FileList.h"
