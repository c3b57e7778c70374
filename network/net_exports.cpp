// The exported interface: flat functions over the process's one library instance.
#include "KestraneEngine2_RakNet.h"

#include "net_library.h"

using ke2net::NetLibrary;

namespace {

// Every export goes through this one object. C++ constructs a local static once, even when two
// threads make the first call together, so no export depends on another having run first.
NetLibrary& Lib() {
    static NetLibrary library;
    return library;
}

// The four helpers take pointers so that the exports taking plain values, references and D3DX
// pointers can share them. A null pointer makes the call do nothing. T is deduced from the
// argument and picks the matching NetLibrary call.
template <typename T> void ServerSet(const T* value, int valueIndex, int clientIndex) {
    if (value) Lib().ServerValueSet(*value, valueIndex, clientIndex);
}
// On null nothing is read; otherwise the library writes straight into the caller's variable.
template <typename T> void ServerReceive(T* value, int valueIndex, int clientIndex) {
    if (value) Lib().ServerValueReceive(*value, valueIndex, clientIndex);
}
// The only helpers without a client index are this one and the exports built on it.
template <typename T> void ClientSet(const T* value, int valueIndex) {
    if (value) Lib().ClientValueSet(*value, valueIndex);
}
// Takes a client index, so a client can also read the values of the others.
template <typename T> void ClientReceive(T* value, int valueIndex, int clientIndex) {
    if (value) Lib().ClientValueReceive(*value, valueIndex, clientIndex);
}

} // namespace

// The library's entry point does nothing but report success; the instance is made on first use.
void iKestraneEngine2_Raknet_Init(HWND window) {
    // Other exports may be called earlier, but a client start does nothing until the library is
    // initialised.
    Lib().Init(window);
}
void iKestraneEngine2_Raknet_Update() {
    Lib().Update();
}
void iKestraneEngine2_Raknet_Exit() {
    // The library object itself outlives this call and is destroyed with the process's other
    // statics, so a late call from the host still reaches a live object.
    Lib().Exit();
}
void iNetStop() {
    Lib().Stop();
}
bool iNetMachineIsServer() {
    return Lib().MachineIsServer();
}
bool iNetMachineIsClient() {
    return Lib().MachineIsClient();
}
bool iNetworkIsActive() {
    return Lib().IsActive();
}
int iNetServerMaxClientCount() {
    return Lib().ServerMaxClientCount();
}
// Reading clears the flag, so poll it from one place: of two readers, the first gets true and the
// second false.
bool iNetServerNewConnectionMade() {
    return Lib().ServerNewConnectionMade();
}
// Unlike its neighbours this flag isn't used up by reading, so it can be polled from several
// places.
bool iNetClientConnectedToServer() {
    return Lib().ClientConnectedToServer();
}
bool iNetClientServerHasClosed() {
    return Lib().ClientServerHasClosed();
}
bool iNetClientServerIsFull() {
    return Lib().ClientServerIsFull();
}
bool iNetClientUsingInvalidPassword() {
    return Lib().ClientUsingInvalidPassword();
}
std::string iNetExternalIp() {
    return Lib().ExternalIp();
}

void iNetServerStart(char* port, char* password) {
    Lib().ServerStart(port, password);
}
int iNetServerConnectedClientCount() {
    return Lib().ServerConnectedClientCount();
}
bool iNetServerConnectedClientIsActive(int slot) {
    return Lib().ServerConnectedClientIsActive(slot);
}
void iNetServerGetClientAddress(char* address, char* port, int slot) {
    Lib().ServerGetClientAddress(address, port, slot);
}
void iNetServerGetClientMachineName(char* name, int slot) {
    Lib().ServerGetClientMachineName(name, slot);
}
void iNetServerChatSend(char* text, int slot) {
    Lib().ServerChatSend(text, slot);
}
bool iNetServerChatReceive(char* sender, char* text) {
    return Lib().ServerChatReceive(sender, text);
}
void iNetServerValuesToClientsBroadcast() {
    Lib().ServerValuesToClientsBroadcast();
}

// Returns before the connection is made, though the host name lookup can hold the caller for
// seconds. The result is found by polling the connected, closed, full and invalid password flags.
void iNetClientStart(char* host, char* serverPort, char* password, char* localPort, char* playerName) {
    Lib().ClientStart(host, serverPort, password, localPort, playerName);
}
// While this returns -1, the client's chat and value sends do nothing, so wait for a slot before
// relying on them.
int iNetClientMachineId() {
    return Lib().ClientMachineId();
}
void iNetClientChatSend(char* text) {
    Lib().ClientChatSend(text);
}
bool iNetClientChatReceive(char* sender, char* text) {
    return Lib().ClientChatReceive(sender, text);
}
void iNetClientValuesToServerSend() {
    Lib().ClientValuesToServerSend();
}

// The address of a by-value parameter is never null, so the helper's check always passes here.
// With 10 values per client, value 3 of client 2 has the flat index 3 + 2 x 10 = 23.
void iNetServerValueIntSet(int value, int valueIndex, int clientIndex) {
    ServerSet(&value, valueIndex, clientIndex);
}
void iNetServerValueIntReceive(int& value, int valueIndex, int clientIndex) {
    ServerReceive(&value, valueIndex, clientIndex);
}
void iNetClientValueIntSet(int value, int valueIndex) {
    ClientSet(&value, valueIndex);
}
void iNetClientValueIntReceive(int& value, int valueIndex, int clientIndex) {
    ClientReceive(&value, valueIndex, clientIndex);
}

// T is float here, so the value goes to the float table; the same index in the int table is a
// separate value.
void iNetServerValueFloatSet(float value, int valueIndex, int clientIndex) {
    ServerSet(&value, valueIndex, clientIndex);
}
void iNetServerValueFloatReceive(float& value, int valueIndex, int clientIndex) {
    ServerReceive(&value, valueIndex, clientIndex);
}
void iNetClientValueFloatSet(float value, int valueIndex) {
    ClientSet(&value, valueIndex);
}
void iNetClientValueFloatReceive(float& value, int valueIndex, int clientIndex) {
    ClientReceive(&value, valueIndex, clientIndex);
}

// Writes the four exports of one pointer type; Vec2 gives iNetServerValueVec2Set and its three
// companions. The names must match the header's declarations, because the definitions take their
// exported visibility from there.
#define KE2_NET_POINTER_VALUE_EXPORTS(Name, T)                                                               \
    void iNetServerValue##Name##Set(T* value, int valueIndex, int clientIndex) {                             \
        ServerSet(value, valueIndex, clientIndex);                                                           \
    }                                                                                                        \
    void iNetServerValue##Name##Receive(T* value, int valueIndex, int clientIndex) {                         \
        ServerReceive(value, valueIndex, clientIndex);                                                       \
    }                                                                                                        \
    void iNetClientValue##Name##Set(T* value, int valueIndex) {                                              \
        ClientSet(value, valueIndex);                                                                        \
    }                                                                                                        \
    void iNetClientValue##Name##Receive(T* value, int valueIndex, int clientIndex) {                         \
        ClientReceive(value, valueIndex, clientIndex);                                                       \
    }
// No semicolon follows these lines, since each expands to complete function definitions. Five
// types give twenty exports. Vec4 and Quat stay apart because T differs.
KE2_NET_POINTER_VALUE_EXPORTS(Vec2, D3DXVECTOR2)
KE2_NET_POINTER_VALUE_EXPORTS(Vec3, D3DXVECTOR3)
KE2_NET_POINTER_VALUE_EXPORTS(Vec4, D3DXVECTOR4)
KE2_NET_POINTER_VALUE_EXPORTS(Quat, D3DXQUATERNION)
KE2_NET_POINTER_VALUE_EXPORTS(Matrix, D3DXMATRIX)
#undef KE2_NET_POINTER_VALUE_EXPORTS

void iNetServerValueStringSet(std::string value, int valueIndex, int clientIndex) {
    // The string parameter is this function's own copy, so its address holds for the whole call
    // whatever the caller does with the original.
    ServerSet(&value, valueIndex, clientIndex);
}
// The text is returned through the caller's std::string, so host and library must be built with
// the same string layout.
void iNetServerValueStringReceive(std::string& value, int valueIndex, int clientIndex) {
    ServerReceive(&value, valueIndex, clientIndex);
}
void iNetClientValueStringSet(std::string value, int valueIndex) {
    ClientSet(&value, valueIndex);
}
void iNetClientValueStringReceive(std::string& value, int valueIndex, int clientIndex) {
    ClientReceive(&value, valueIndex, clientIndex);
}
