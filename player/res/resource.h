// Resource identifiers shared by the players' resource scripts and code.
#pragma once

#define IDI_GLINTPLAY 1
#define IDI_OK_PICTURE 2
