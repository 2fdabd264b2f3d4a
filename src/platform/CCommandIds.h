#pragma once

// Every command of the editor by its number. Menus, the toolbar, shortcuts
// and context menus carry these; the command route hands them to whoever
// handles them (the editor's CCommandDispatcher). It lives with the
// platform pieces so that items and windows name the same numbers.
namespace CCommandIds {

enum : int {
    // File
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616,        // … ID_FILE_MRU_FILE1 + 9
    ID_EXPORT_IMAGE = 32875,
    ID_EXPORT_HTML = 32876,
    ID_EXPORT_SVG = 32950,     // vector exports, beyond the image and page exports
    ID_EXPORT_PDF = 32951,
    ID_APP_EXIT = 57665,

    // Edit
    ID_EDIT_CLEAR = 57632,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_SELECT_ALL = 57642,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_COPY_WHOLE_CANVAS = 32872,
    ID_BRING_TO_FRONT = 32794,
    ID_SEND_TO_BACK = 32795,
    ID_EDIT_DUPLICATE = 32952,        // copies of the selection beside it

    // Insert
    ID_INSERT_PICTURE_FILE = 32958,   // a picture or drawing from a file

    // View and settings
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_GRID = 32798,
    ID_GRID_SETTINGS = 32799,
    ID_ZOOM_FIT_CANVAS = 32953,
    ID_ZOOM_FIT_SELECTION = 32954,
    ID_ZOOM_100 = 32955,
    ID_ZOOM_IN = 32956,
    ID_ZOOM_OUT = 32957,
    ID_DELETE_SETTINGS_ON_EXIT = 32943,
    ID_APP_ABOUT = 57664,

    // Commands of the single selected item
    ID_LINE_STRAIGHT = 32831,
    ID_LINE_ARC = 32832,
    ID_LINE_BEZIER = 32833,
    ID_INSERT_POINT = 32834,
    ID_DELETE_POINT = 32835,
    ID_CUT_LINE = 32836,
    ID_JOIN_NEAREST_END = 32837,
    ID_REVERSE_POINTS = 32838,
    ID_DELETE_SEGMENT = 32839,
    ID_FLIP_HORIZONTAL = 32842,
    ID_FLIP_VERTICAL = 32843,
    ID_MAKE_START_POINT = 32866,
    ID_ROTATE_SEGMENT_LEVEL = 32869,
    ID_ADJUST_ASPECT = 32888,
    ID_CONVERT_TO_POLYGON = 32891,
    ID_CORNERS_FIRST = 32897,         // 3 … 12 corners: 32897–32906; 14 … 24: 32907–32912
    ID_CORNERS_UNUSED = 32913,        // there is no entry for 13 corners
    ID_CORNERS_LAST = 32919,          // 26 … 36: 32914–32919
    ID_ORIGINAL_SIZE = 32936,
    ID_COORDINATES = 32938,

    // Context menu of a right-button drag or drop
    ID_DROP_COPY = 32809,
    ID_DROP_MOVE = 32810,
    ID_DROP_CANCEL = 32811,

    // Context menu of the colour dialog's palette cells
    ID_PALETTE_TO_CURRENT = 32922,
    ID_PALETTE_TO_STOP_SOLID = 32923,
    ID_CURRENT_COLOR_TO_PALETTE = 32884,
    ID_GRADIENT_TO_PALETTE = 32885,
    ID_DELETE_PALETTE_ENTRY = 32886,

    // Arranging the selection (図形 > 整列)
    ID_ALIGN_LEFT = 33100,
    ID_ALIGN_CENTER = 33101,
    ID_ALIGN_RIGHT = 33102,
    ID_ALIGN_TOP = 33103,
    ID_ALIGN_MIDDLE = 33104,
    ID_ALIGN_BOTTOM = 33105,
    ID_DISTRIBUTE_HORIZONTALLY = 33106,
    ID_DISTRIBUTE_VERTICALLY = 33107,
    ID_SAME_WIDTH = 33108,
    ID_SAME_HEIGHT = 33109,
    // 表示 > グリッドを表示
    ID_VIEW_GRID_DOTS = 33110,
    // 編集 > ラベルを編集 (F2): a caret into the one selected item's label
    ID_EDIT_LABEL = 33111,
};

constexpr int kRecentFileCount = 10;

// The 整列 submenu, in the 図形 menu and every context menu of the canvas
// (0: a separator).
inline constexpr int kArrangeLayout[] = {
    ID_ALIGN_LEFT, ID_ALIGN_CENTER, ID_ALIGN_RIGHT, 0, ID_ALIGN_TOP, ID_ALIGN_MIDDLE, ID_ALIGN_BOTTOM, 0,
    ID_DISTRIBUTE_HORIZONTALLY, ID_DISTRIBUTE_VERTICALLY, 0, ID_SAME_WIDTH, ID_SAME_HEIGHT,
};

// The number of corners a corner-count command sets: 3–12, then 14–36 in
// steps of 2; 0 for any other id.
constexpr int CornerCountFor(int id)
{
    if (id >= ID_CORNERS_FIRST && id <= ID_CORNERS_FIRST + 9)
        return 3 + (id - ID_CORNERS_FIRST);
    if (id >= ID_CORNERS_FIRST + 10 && id < ID_CORNERS_UNUSED)
        return 14 + 2 * (id - ID_CORNERS_FIRST - 10);
    if (id > ID_CORNERS_UNUSED && id <= ID_CORNERS_LAST)
        return 26 + 2 * (id - ID_CORNERS_UNUSED - 1);
    return 0;
}

} // namespace CCommandIds
