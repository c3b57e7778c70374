// The network library's whole interface: one client or server session at a time with typed
// value tables, chat and connection events. A host includes this header only.
//
// Call iKestraneEngine2_Raknet_Init once after the host's window exists, then
// iKestraneEngine2_Raknet_Update once per pass of the host's network loop, and
// iKestraneEngine2_Raknet_Exit at shut-down. Every call is safe from any thread. Text arguments
// and results are at most 1023 characters; text out-buffers hold 1024.
#pragma once
#include "d3dx/d3dx_types.h"
#include "win32/win32_types.h"

#include <string>

#define KE2_NET_API __attribute__((visibility("default")))

// Life cycle, limits and status.
KE2_NET_API void iKestraneEngine2_Raknet_Init(HWND window);
KE2_NET_API void iKestraneEngine2_Raknet_Update();
KE2_NET_API void iKestraneEngine2_Raknet_Exit();
KE2_NET_API void iNetStop();
KE2_NET_API bool iNetMachineIsServer();
KE2_NET_API bool iNetMachineIsClient();
KE2_NET_API bool iNetworkIsActive();
KE2_NET_API int iNetServerMaxClientCount();
KE2_NET_API bool iNetServerNewConnectionMade();    // cleared by the read
KE2_NET_API bool iNetClientConnectedToServer();    // stays true until iNetStop
KE2_NET_API bool iNetClientServerHasClosed();      // cleared by the read
KE2_NET_API bool iNetClientServerIsFull();         // cleared by the read
KE2_NET_API bool iNetClientUsingInvalidPassword(); // cleared by the read
KE2_NET_API std::string iNetExternalIp();          // fetched once per process; "" when unreachable

// Server session.
KE2_NET_API void iNetServerStart(char* port, char* password);
KE2_NET_API int iNetServerConnectedClientCount();
KE2_NET_API bool iNetServerConnectedClientIsActive(int slot);
KE2_NET_API void iNetServerGetClientAddress(char* address, char* port, int slot);
KE2_NET_API void iNetServerGetClientMachineName(char* name, int slot);
KE2_NET_API void iNetServerChatSend(char* text, int slot); // slot -1: every client
KE2_NET_API bool iNetServerChatReceive(char* sender, char* text);
KE2_NET_API void iNetServerValuesToClientsBroadcast();

// Client session.
KE2_NET_API void iNetClientStart(char* host, char* serverPort, char* password, char* localPort,
                                 char* playerName);
KE2_NET_API int iNetClientMachineId(); // -1 until the server has assigned the slot
KE2_NET_API void iNetClientChatSend(char* text);
KE2_NET_API bool iNetClientChatReceive(char* sender, char* text);
KE2_NET_API void iNetClientValuesToServerSend();

// Typed values: flat index = value index + client index x the type's values per client. Set
// queues a value for the next send; Receive reads the latest received one (0 or "" before any).
KE2_NET_API void iNetServerValueIntSet(int value, int valueIndex, int clientIndex);
KE2_NET_API void iNetServerValueIntReceive(int& value, int valueIndex, int clientIndex);
KE2_NET_API void iNetClientValueIntSet(int value, int valueIndex);
KE2_NET_API void iNetClientValueIntReceive(int& value, int valueIndex, int clientIndex);

KE2_NET_API void iNetServerValueFloatSet(float value, int valueIndex, int clientIndex);
KE2_NET_API void iNetServerValueFloatReceive(float& value, int valueIndex, int clientIndex);
KE2_NET_API void iNetClientValueFloatSet(float value, int valueIndex);
KE2_NET_API void iNetClientValueFloatReceive(float& value, int valueIndex, int clientIndex);

KE2_NET_API void iNetServerValueVec2Set(D3DXVECTOR2* value, int valueIndex, int clientIndex);
KE2_NET_API void iNetServerValueVec2Receive(D3DXVECTOR2* value, int valueIndex, int clientIndex);
KE2_NET_API void iNetClientValueVec2Set(D3DXVECTOR2* value, int valueIndex);
KE2_NET_API void iNetClientValueVec2Receive(D3DXVECTOR2* value, int valueIndex, int clientIndex);

KE2_NET_API void iNetServerValueVec3Set(D3DXVECTOR3* value, int valueIndex, int clientIndex);
KE2_NET_API void iNetServerValueVec3Receive(D3DXVECTOR3* value, int valueIndex, int clientIndex);
KE2_NET_API void iNetClientValueVec3Set(D3DXVECTOR3* value, int valueIndex);
KE2_NET_API void iNetClientValueVec3Receive(D3DXVECTOR3* value, int valueIndex, int clientIndex);

KE2_NET_API void iNetServerValueVec4Set(D3DXVECTOR4* value, int valueIndex, int clientIndex);
KE2_NET_API void iNetServerValueVec4Receive(D3DXVECTOR4* value, int valueIndex, int clientIndex);
KE2_NET_API void iNetClientValueVec4Set(D3DXVECTOR4* value, int valueIndex);
KE2_NET_API void iNetClientValueVec4Receive(D3DXVECTOR4* value, int valueIndex, int clientIndex);

KE2_NET_API void iNetServerValueQuatSet(D3DXQUATERNION* value, int valueIndex, int clientIndex);
KE2_NET_API void iNetServerValueQuatReceive(D3DXQUATERNION* value, int valueIndex, int clientIndex);
KE2_NET_API void iNetClientValueQuatSet(D3DXQUATERNION* value, int valueIndex);
KE2_NET_API void iNetClientValueQuatReceive(D3DXQUATERNION* value, int valueIndex, int clientIndex);

KE2_NET_API void iNetServerValueMatrixSet(D3DXMATRIX* value, int valueIndex, int clientIndex);
KE2_NET_API void iNetServerValueMatrixReceive(D3DXMATRIX* value, int valueIndex, int clientIndex);
KE2_NET_API void iNetClientValueMatrixSet(D3DXMATRIX* value, int valueIndex);
KE2_NET_API void iNetClientValueMatrixReceive(D3DXMATRIX* value, int valueIndex, int clientIndex);

// Strings: value index 0 ... 99.
KE2_NET_API void iNetServerValueStringSet(std::string value, int valueIndex, int clientIndex);
KE2_NET_API void iNetServerValueStringReceive(std::string& value, int valueIndex, int clientIndex);
KE2_NET_API void iNetClientValueStringSet(std::string value, int valueIndex);
KE2_NET_API void iNetClientValueStringReceive(std::string& value, int valueIndex, int clientIndex);
