// Resource identifiers shared by the converter's resource scripts and code.
#pragma once

#define IDI_REELPACK 1
#define IDI_PROJECTOR 11
#define IDI_SCREEN_SAVER 12
#define IDI_DIRECTORY 13
#define IDI_CONTACT 14
#define IDI_HELP 15
