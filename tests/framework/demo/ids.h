// Resource ids of the framework demo.
#pragma once
#define IDR_DEMO_MAIN 7100
#define IDR_DEMO_PLAN 9200
#define IDS_DEMO_PLAN_HELP 9201
#define ID_DEMO_NEW 9202
#define IDD_DEMO_SETTINGS 9301
#define IDD_DEMO_LIGHT 9302
#define IDD_DEMO_LAYERS 9303
#define IDD_DEMO_NOTES 9304
#define IDS_DEMO_FIRST_TOOLBAR 6101
