// Numbers of the framework's resources in the language and skin libraries (docs/resources.md
// lists each with its type, form and purpose). Shared by the resource scripts and the code.
#pragma once

// Strings.
#define IDS_VERSION 2403
#define IDS_LANGUAGE_AUTOMATIC 27100
#define IDS_LANGUAGE_RESTART 52000
#define IDS_APP_TITLE 57344

// Icons and cursors (pairs: even id colour, odd id plain).
#define IDI_MAIN 128
#define IDI_VIEWER 31234 // the built-in 3D viewer's window class
#define IDC_POINT_COLOUR 3000
#define IDC_POINT_PLAIN 3001

// Images of the skin library.
#define IDB_SPLASH 100
#define IDB_PANEL 3190
#define IDB_HTML_ONLY 3191
#define IDB_SMALL 3192

// --- Framework dialogs: the stored-defaults buttons (their captions, up to the first line feed),
// the complaint of a list without a choice and the background pictures.
#define IDS_LOAD_DEFAULTS 2126
#define IDS_STORE_DEFAULTS 2127
#define IDS_SELECTION_REQUIRED 2191
#define IDB_DIALOG_BACKGROUND 3248
#define IDB_DIALOG_OVERLAY 3249
// --- end of the framework dialogs

// --- File dialogs: filter titles, file categories (the profile keys of the remembered files) and
// the template of the picture dialogs with its preview control.
#define IDS_FILTER_ALL_PICTURES 2135
#define IDS_FILTER_3D_OBJECTS 2139
#define IDS_FILE_CATEGORY_IMAGES 2420
#define IDS_FILE_CATEGORY_TEXTURES 2421
#define IDS_FILE_CATEGORY_3D_OBJECTS 2422
#define IDS_FILTER_ALL_FILES 61442
#define IDD_FILE_PREVIEW 2036
#define IDC_FILE_PREVIEW 2038
#define IDC_FILE_STANDARD_CONTROLS 1119
// --- end of the file dialogs

// --- Main and child frames: the toolbar layout files' filter and titles, the question before the
// user's database is replaced by its scratch copy, the easy-mode mark of child frame captions.
#define IDS_TOOLBAR_LAYOUT_FILTER 2408
#define IDS_TOOLBAR_LAYOUT_LOAD 2409
#define IDS_TOOLBAR_LAYOUT_SAVE 2410
#define IDS_SCRATCH_REPLACE 2424
#define IDS_EASY_MODE_MARK 2430
// --- end of the main and child frames

// --- Numeric input: range messages of the numeric fields, the evaluator's messages (54003 and
// 54004 are the profile section and key of the dot option, not translated), the unit names (first
// and second text of each unit) and the keywords of the logical operators.
#define IDS_RANGE_MINIMUM 52001
#define IDS_RANGE_MAXIMUM 52002
#define IDS_RANGE_BOTH 52003
#define IDS_EXPR_PARENTHESIS 54000
#define IDS_EXPR_SYNTAX 54001
#define IDS_EXPR_UNKNOWN_NAME 54002
#define IDS_EXPR_PROFILE_SECTION 54003
#define IDS_EXPR_PROFILE_KEY 54004
#define IDS_EXPR_MALFORMED_NUMBER 54005
#define IDS_UNIT_FIRST 54006
#define IDS_UNIT_LAST 54058
#define IDS_KEYWORD_NOT 54052
#define IDS_KEYWORD_AND 54053
#define IDS_KEYWORD_OR 54054
#define IDB_CHECK_ON 65102
#define IDB_CHECK_OFF 65103
#define IDB_SPIN_DISABLED 65104
#define IDB_SPIN_NORMAL 65105
#define IDB_SPIN_DOWN_PRESSED 65106
#define IDB_SPIN_UP_PRESSED 65107
#define IDB_SPIN_UP_HOT 65108
#define IDB_SPIN_DOWN_HOT 65109
// --- end of numeric input
// --- Framework toolbars
// The face name toolbars and the caption bars of dialog containers fall back on.
#define IDS_DEFAULT_FACE_NAME 2124
#define IDS_TOOLBAR_DEFAULT_FACE IDS_DEFAULT_FACE_NAME
#define IDS_TOOLBAR_EMPTY_TITLE 2172
#define IDS_TOOLBAR_EMPTY_TEXT 2173
#define IDS_TOOLBAR_SCROLL_TIP 2177
#define IDS_TOOLBAR_DROP_DOWN_TIP 2406
#define IDB_TOOLBAR_UP 3347
#define IDB_TOOLBAR_DOWN 3348
#define IDB_TOOLBAR_RIGHT 3349
#define IDB_TOOLBAR_LEFT 3350
#define IDB_TOOLBAR_DROP_DOWN 3464
// --- end of framework toolbars
// --- Selector bar: the drop prompt, the button and outline colours ("red;green;blue"), the caption
// font ("size;weight" and face), the caption colour, the caption of a group without one, the
// bar's background tile and the picture over buttons of standard groups.
#define IDS_SELECTOR_DROP_PROMPT 2014
#define IDS_SELECTOR_BUTTON_COLOUR 2199
#define IDS_SELECTOR_OUTLINE_COLOUR 2200
#define IDS_SELECTOR_FONT_SPEC 2201
#define IDS_SELECTOR_FONT_FACE 2202
#define IDS_SELECTOR_TEXT_COLOUR 2203
#define IDS_SELECTOR_UNTITLED_GROUP 2212
// In the same string block: the tooltip of a frozen caption bar.
#define IDS_CAPTION_FROZEN_TIP 2217
#define IDB_SELECTOR_BACKGROUND 3247
#define IDB_SELECTOR_STANDARD_BUTTON 3250
// --- end of selector bar

// --- Dialog containers: the placeholder text, the caption fonts (face, "size;weight") and text
// colours, the caption margins, the older font form (face, "size;x margin;y margin"), the wizard's
// position text, the templates of the temporary container dialog and of the wizard, the icon of
// container dialogs and the caption bar pictures 3200-3244, 3560 and 3561 (docs/framework-dialogs.md
// names the state each serves).
#define IDS_CONTAINER_PLACEHOLDER 2056
#define IDS_CAPTION_OLD_FACE IDS_DEFAULT_FACE_NAME
#define IDS_CAPTION_OLD_SPEC 2125
#define IDS_CAPTION_BOLD_SPEC 2192
#define IDS_CAPTION_BOLD_FACE 2193
#define IDS_CAPTION_TEXT_COLOUR 2194
#define IDS_CAPTION_THIN_SPEC 2195
#define IDS_CAPTION_THIN_FACE 2196
#define IDS_CAPTION_COLLAPSED_COLOUR 2197
#define IDS_CAPTION_MARGINS 2198
#define IDS_WIZARD_POSITION 2400
#define IDD_TEMP_CONTAINER 2005
#define IDD_WIZARD 2401
#define IDI_CONTAINER_DIALOG 2008
#define IDC_WIZARD_SHOW_AGAIN 2402
#define IDC_WIZARD_BACK 12323
#define IDC_WIZARD_NEXT 12324
#define IDC_WIZARD_FINISH 12325
// The caption bar's menu (its first submenu) and the texts of its expand item.
#define IDR_CAPTION_MENU 2142
#define IDS_CAPTION_COLLAPSE 2146
#define IDS_CAPTION_EXPAND 2147
// --- end of dialog containers

// --- Object databases: registration errors (56091 takes the error code, 56092 the database id,
// 56093 no number) and the template of new databases.
#define IDS_DB_REGISTRATION_ERROR 56091
#define IDS_DB_DUPLICATE_ID 56092
#define IDS_DB_NAME_UNREADABLE 56093
#define IDR_DB_TEMPLATE 4901
// --- end of object databases

// --- Plant database: the search dialog (template 4102) and its items, the object icon of its
// result list (4187).
#define IDD_PLANT_SEARCH 4102
#define IDC_PLANT_GERMAN_NAME 4194
#define IDC_PLANT_LATIN_NAME 4196
#define IDC_PLANT_HEIGHT_FROM 4229
#define IDC_PLANT_HEIGHT_TO 4232
#define IDC_PLANT_DIAMETER_FROM 4230
#define IDC_PLANT_DIAMETER_TO 4231
#define IDC_PLANT_FROST_YES 4210
#define IDC_PLANT_FROST_NO 4211
#define IDC_PLANT_FROST_THIRD 4388
#define IDC_PLANT_CUT_YES 4212
#define IDC_PLANT_CUT_NO 4213
#define IDC_PLANT_POISON_YES 4214
#define IDC_PLANT_POISON_NO 4215
#define IDC_PLANT_SCENT_YES 4216
#define IDC_PLANT_SCENT_NO 4217
#define IDC_PLANT_EASY_YES 4218
#define IDC_PLANT_EASY_NO 4219
#define IDC_PLANT_BLOOM_FROM 4201
#define IDC_PLANT_BLOOM_TO 4203
#define IDC_PLANT_SOW_FROM 4204
#define IDC_PLANT_SOW_TO 4205
#define IDC_PLANT_HARVEST_FROM 4206
#define IDC_PLANT_HARVEST_TO 4207
#define IDC_PLANT_COLOUR 4221
#define IDC_PLANT_GROUP 4222
#define IDC_PLANT_LIFE_FORM 4223
#define IDC_PLANT_SOIL 4224
#define IDC_PLANT_LIGHT 4225
#define IDC_PLANT_WATER 4226
#define IDC_PLANT_NUTRIENTS 4227
#define IDC_PLANT_CLIMATE 4228
#define IDC_PLANT_SEARCH 4209
#define IDC_PLANT_RESET 4208
#define IDC_PLANT_RESULTS 4220
#define IDC_PLANT_DETAILS 4198
#define IDC_PLANT_TAKE_OVER 4158
#define IDC_PLANT_MATCHES 4270
#define IDB_PLANT_OBJECT 4187
// The details dialog (template 4156).
#define IDD_PLANT_DETAILS 4156
// The care calendar (template 4183): its print button, the five legend texts (4264 to 4267 name
// the bar kinds, 4268 heads them), the font face (4152), the printed legend's heading (4153) and
// the background picture (4184).
#define IDD_PLANT_CARE 4183
#define IDC_PLANT_CARE_PRINT 4269
#define IDC_PLANT_CARE_LEGEND 4264
#define IDS_PLANT_CARE_FACE 4152
#define IDS_PLANT_CARE_LEGEND 4153
#define IDB_PLANT_CARE_BACKGROUND 4184
// --- end of plant database

// --- Database user interface: the sub-position editor (template 4357, grid 4358, the headers of the
// count and of the eight property columns, the message of a refused write); the folder name and
// picture dialog (template 4010) with its default picture; the list of databases that failed to
// open (template 4008, icon 128, help topic 4008); the plant search's title, the question before
// databases leave the list and the message of a database without an encyclopaedia.
#define IDD_SUBPOSITIONS 4357
#define IDC_SUBPOS_GRID 4358
#define IDS_SUBPOS_COUNT 4359
#define IDS_SUBPOS_COLUMN_1 4361
#define IDS_SUBPOS_NOT_STORED 4360
#define IDD_FOLDER_PROPS 4010
#define IDC_FOLDER_NAME 2180
#define IDC_FOLDER_PICTURE 4011
#define IDC_FOLDER_CHOOSE 4012
#define IDD_MISSING_DBS 4008
#define IDC_MISSING_DB_LIST 4005
#define IDC_MISSING_DB_OTHER 4
#define IDI_MISSING_DBS IDI_MAIN
#define IDS_PLANT_SEARCH_TITLE 4346
#define IDS_REMOVE_DATABASES 4356
#define IDS_NO_ENCYCLOPAEDIA 4347
// The export wizard: its four pages (select the file 4013, the new database 4031, the place in the
// hierarchy 4016, the options 4018) and their items, the standard-database choice (4038), the file
// filter and titles, the column headers and the message of a database already open.
#define IDD_EXPORT_SELECT_DB 4013
#define IDC_EXPORT_NEW_FILE 4017
#define IDC_EXPORT_EXISTING_FILE 4020
#define IDC_EXPORT_BROWSE_NEW 4022
#define IDC_EXPORT_BROWSE_EXISTING 4019
#define IDD_EXPORT_NEW_DB 4031
#define IDC_EXPORT_DB_ID 4032
#define IDC_EXPORT_DB_NAME 4034
#define IDD_EXPORT_HIER_TARGET 4016
#define IDC_EXPORT_MODE_ROOT 4021
#define IDC_EXPORT_MODE_NODE 4023
#define IDC_EXPORT_MODE_PATH 4024
#define IDC_EXPORT_PATH 4025
#define IDC_EXPORT_PREVIEW 4030
#define IDC_EXPORT_ROOT_CATEGORY 4048
#define IDC_EXPORT_ROOT_CATEGORY_LABEL 4049
#define IDD_EXPORT_OPTIONS 4018
#define IDC_EXPORT_REFERENCED 4026
#define IDC_EXPORT_KEEP_STANDARD 4027
#define IDC_EXPORT_DELETE_SOURCE 4047
#define IDC_EXPORT_CHOOSE_STANDARD 4028
#define IDC_EXPORT_STANDARD_LABEL 4029
#define IDD_STANDARD_DBS 4038
#define IDC_STANDARD_DB_LIST 4037
#define IDC_STANDARD_DB_CHECK_ALL 4039
#define IDC_STANDARD_DB_UNCHECK_ALL 4040
#define IDS_EXPORT_FILE_FILTER 4033
#define IDS_EXPORT_EXISTING_TITLE 4035
#define IDS_EXPORT_NEW_TITLE 4036
#define IDS_STANDARD_DB_NAME 56003
#define IDS_STANDARD_DB_ID 56005
#define IDS_EXPORT_DB_OPEN 56007
// --- end of the database user interface

// --- View items: the commands of the items' context menus (the menu text is the string of the
// command's number), the message of a refused delete, the name format of copies, the reference
// message and the delete prompt.
#define IDS_ITEM_RENAME 2204
#define IDS_ITEM_DELETE_FAILED 2205
#define IDS_ITEM_DELETE 2206
#define IDS_ITEM_PROPERTIES 2218
#define IDS_ITEM_PICTURE_FROM_CONTENT 2219
#define IDS_ITEM_DUPLICATE 2220
#define IDS_ITEM_PICTURE_FROM_FILE 2221
#define IDS_ITEM_EXPORT 2222
#define IDS_ITEM_EXTRA_A 2223
#define IDS_ITEM_EXTRA_B 2227
#define IDS_ITEM_COPY_NAME 2228
#define IDS_ITEM_SHOW_REFERENCE 2232
#define IDS_ITEM_COPY_REFERENCE 2234
#define IDS_ITEM_REFERENCE 2235
#define IDS_ITEM_DELETE_PROMPT 52007
// --- end of the view items
// --- Floating container frames: the prompts while a frame hovers over a container, the default
// title, the first-time hint on closing and the title editor.
#define IDS_FLOAT_PROMPT_JOIN 2018
#define IDS_FLOAT_PROMPT_INSERT 2024
#define IDS_FLOAT_DEFAULT_TITLE 2028
#define IDD_FLOAT_CLOSE_HINT 2107
#define IDC_FLOAT_CLOSE_HINT_NEVER 2101
#define IDD_FLOAT_TITLE_EDIT 2210
#define IDC_FLOAT_TITLE_EDIT 2211
// --- end of floating container frames
// --- Image buttons and focus bars: the grip of a dialog's focus bar, its window id, the template
// of the external focus bar dialog, the cursor over items of enabled fields, and the toggle
// pictures of the selector floater's list (closed: normal, pressed, disabled; open: the same).
#define IDB_FOCUS_BAR_GRIP 3374
#define IDC_FOCUS_BAR_GRIP 2215
#define IDD_EXTERNAL_FOCUS_BAR 2216
#define IDC_FOCUS_BAR_ITEM 2340
#define IDB_SELECTOR_LIST_CLOSED 3394
#define IDB_SELECTOR_LIST_CLOSED_PRESSED 3395
#define IDB_SELECTOR_LIST_CLOSED_DISABLED 3396
#define IDB_SELECTOR_LIST_OPEN 3397
#define IDB_SELECTOR_LIST_OPEN_PRESSED 3398
#define IDB_SELECTOR_LIST_OPEN_DISABLED 3399
// --- end of image buttons and focus bars
// --- Colour choosers: the picker with and without its opacity slider and its items, the custom
// colour popup with its colour button, the cells' menu and tool tips, the eyedropper cursor, and
// the pictures (the checkerboard behind colours, the screen-pick cell, the wheel, the triangle).
#define IDD_COLOUR_PICKER 2060
#define IDD_COLOUR_PICKER_PLAIN 2169
#define IDC_COLOUR_HEX 2025
#define IDC_COLOUR_ALPHA 2027
#define IDC_COLOUR_ALPHA_LABEL 2029
#define IDC_COLOUR_DIAGRAM 2063
#define IDC_COLOUR_WHEEL 2064
#define IDC_COLOUR_RED 2065
#define IDC_COLOUR_GREEN 2067
#define IDC_COLOUR_BLUE 2069
#define IDC_COLOUR_OLD 2071
#define IDC_COLOUR_NEW 2072
#define IDC_COLOUR_HUE 2073
#define IDC_COLOUR_SATURATION 2075
#define IDC_COLOUR_VALUE 2077
#define IDD_CUSTOM_COLOURS 2021
#define IDC_CUSTOM_COLOUR_BUTTON 2023
#define IDR_CUSTOM_COLOUR_MENU 2099
#define IDC_EYEDROPPER 2100
#define IDS_CUSTOM_COLOUR_EMPTY 2070
#define IDS_CUSTOM_COLOUR_SET 2071
#define IDB_COLOUR_CHECKER 3340
#define IDB_COLOUR_PICK 3341
#define IDB_COLOUR_WHEEL 3342
#define IDB_COLOUR_TRIANGLE 3343
// --- end of colour choosers
// --- The custom material popup
#define IDD_CUSTOM_MATERIALS 2166
#define IDC_CUSTOM_MATERIAL_CURRENT 2023
#define IDC_CUSTOM_MATERIAL_SLOT1 2156
#define IDS_CUSTOM_MATERIAL_SLOT 2178
#define IDS_CUSTOM_MATERIAL_CURRENT 2179
// --- end of the custom material popup
// --- The folder browser: the list view's commands (each text the string of the same number), the
// column title, the message of a symbol that could not be added, the name dialog of dropped tiles
// and materials, the list frame's toolbar (bar 2120 from description 2185, or 2190 when a library
// holds it), its button pictures (grey ones 20 above), its background and the folder marks of
// list rows.
#define IDS_BROWSER_ROOT 2121
#define IDS_BROWSER_UP 2122
#define IDS_BROWSER_VIEW_MODE 2123
#define IDS_BROWSER_SYMBOL_NOT_ADDED 2151
#define IDS_BROWSER_NEW_FOLDER 2154
#define IDS_BROWSER_NEW_OBJECT 2155
#define IDS_BROWSER_FLAT 2181
#define IDS_BROWSER_COMMAND_2224 2224
#define IDS_BROWSER_CONNECT 2225
#define IDS_BROWSER_DISCONNECT 2226
#define IDS_BROWSER_COMMAND_2241 2241
#define IDS_BROWSER_NAME_COLUMN 2333
#define IDS_BROWSER_BACK 2346
#define IDS_BROWSER_FORWARD 2347
#define IDD_ASK_SAVE_NAME 2168
#define IDC_ASK_SAVE_NAME 2180
#define IDR_BROWSER_BAR 2120
#define IDR_BROWSER_TOOLBAR 2185
#define IDR_BROWSER_TOOLBAR_SKIN 2190
#define IDB_BROWSER_ROOT 3470
#define IDB_BROWSER_UP 3471
#define IDB_BROWSER_BACK 3472
#define IDB_BROWSER_FORWARD 3473
#define IDB_BROWSER_VIEW_MODE 3474
#define IDB_BROWSER_NEW_FOLDER 3475
#define IDB_BROWSER_NEW_OBJECT 3476
#define IDB_BROWSER_FLAT 3477
#define IDB_BROWSER_CONNECT 3478
#define IDB_BROWSER_DISCONNECT 3479
#define IDB_BROWSER_COMMAND 3480
#define IDB_BROWSER_BAR 3481
#define IDB_BROWSER_FOLDER_MARK 3338
#define IDB_BROWSER_FOLDER_MARK_SMALL 3339
// --- end of the folder browser

// --- Splash window: the texts drawn on the picture and the notice with its two check boxes.
#define IDS_SPLASH_TEXT_COLOUR 2404
#define IDS_SPLASH_VERSION_POSITION 2405
#define IDS_SPLASH_NOTICE 2431
#define IDS_SPLASH_NOTICE_BOX_POSITION 2432
#define IDS_SPLASH_SECOND_BOX_POSITION 2433
#define IDS_SPLASH_NOTICE_POSITION 2434
#define IDS_SPLASH_NOTICE_BOX_TEXT 2435
#define IDS_SPLASH_SECOND_BOX_TEXT 2436
#define IDS_SPLASH_BUILD_POSITION 2437
#define IDS_SPLASH_BUILD_TEXT 2438
#define IDS_SPLASH_BANNER 2960
#define IDS_SPLASH_FONT_FACE 23997
#define IDS_SPLASH_FONT_SPEC 23998
// --- end of the splash window

// --- Database open and save dialogs: templates, their controls and the root names.
#define IDD_DB_OBJECT_OPEN 2149
#define IDD_DB_SAVE 2153
#define IDD_DB_MATERIAL_OPEN 2208
#define IDD_DB_HIERARCHY_OPEN 2230
#define IDC_DB_BROWSE 2152
#define IDC_DB_SAVE_NEW_FOLDER 2154
#define IDC_DB_TREE 2167
#define IDC_DB_LIST 2170
#define IDC_DB_PREVIEW 2171
#define IDC_DB_NAME 2180
#define IDC_DB_ALTERNATIVE 2213
#define IDC_DB_NEW_FOLDER 2231
#define IDS_DB_TEXTURE_ROOT 2143
#define IDS_DB_OBJECT_ROOT 2145
#define IDS_DB_MATERIAL_ROOT 2207
#define IDS_DB_HIERARCHY_ROOT 2229
// --- end of the database dialogs

// --- Material selector: the main dialog, its messages, the label text and the save dialog.
#define IDD_MATSEL_MAIN 19001
#define IDC_MATSEL_WARNING 19137
#define IDC_MATSEL_SAVE 19203
#define IDC_MATSEL_LOAD 19204
#define IDS_MATSEL_LABEL_TEXT 19206
#define IDS_MATSEL_SAVE_FAILED 19221
#define IDS_MATSEL_TEMPLATE_INFO 19230
#define IDS_MATSEL_TEMPLATE_INFO_MORE 19231
#define IDS_MATSEL_NAME_REQUIRED 19259
#define IDS_MATSEL_SAVE_TITLE 56107
// --- end of the material selector
// --- Material selector pages: general, colours, mirror, transforms and the template pages.
// --- end of the material selector pages
// --- Material selector layer pages: texture layers, effects and the enumeration combos.
#define IDD_MATSEL_TEXTURE 19006
#define IDD_MATSEL_BUMPMAP 19007
#define IDD_MATSEL_REFLECTIONMAP 19008
#define IDD_MATSEL_EFFECTS 19009
#define IDD_MATSEL_OBJTEXTURE 19246
// --- end of the material selector layer pages

// --- Converter documents and views: the texts of the view without viewer control, the texture
// size question, the material file question, a file without objects, a file that cannot be read,
// the textures not found and the separate-material item.
#define IDS_CONV_NO_VIEWER 728
#define IDS_CONV_LARGE_TEXTURE 729
#define IDS_CONV_APPLY_MATERIAL_FILE 730
#define IDS_CONV_NOTHING_LOADED 731
#define IDS_CONV_TEXTURES_MISSING 732
#define IDS_CONV_CANNOT_READ 735
#define IDS_CONV_SEPARATE_MATERIAL 1121
#define IDS_CONV_UNNAMED_MATERIAL 1124
#define IDS_CONV_TEXTURE_PROTECTION_FAILED 1191
#define IDD_CONV_TEXTURE_FILE 540
#define IDC_CONV_TEXTURE_NO_EMBED 541
// --- end of the converter documents and views
