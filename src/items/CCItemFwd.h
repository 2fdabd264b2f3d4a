#pragma once

// Forward declarations of the records items exchange with the canvas, the
// document and the exporters. Each is defined by the code that owns it.
class CArchive;
class CCItemList;
class CCItem;
class CCItemProperty;
class CCustomPositionDataItem;
using CCItemEditingState = CCustomPositionDataItem;
class CHitTestParam;
class CHitTestResultItem;
class CAllocationModeData;
class COnMouseSelectResultItem;
class COnDragResultItem;
class CKeyInputResultItem;
class CCmdMsgResultItem;
class CDrawSelResultItem;
class COleDropHitTestResultItem;
class CUpdatePropertyResult;
class CIPUP;
class CHtmlGenContext;
class CNCacheMan;
class CPlexaDoc;
class QMimeData;
class QPainter;
