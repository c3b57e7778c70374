#!/usr/bin/env bash
# Two network namespaces joined through a slow, lossy link, for the namespace race:
#
#   <name>a (10.77.0.1, tap <name>a) -- vde_switch -- wirefilter -d 60 -- vde_switch -- <name>b (10.77.0.2)
#
# with an nftables table in each namespace that drops 5% of the UDP packets it sends out on its tap.
# The kernel here has no netem, so the delay is wirefilter's (60 ms each way).
#
#   netns_link.sh up DIR NAME          build it; the daemons' PIDs go to DIR/*.pid
#   netns_link.sh down DIR NAME        kill those PIDs only, delete the namespaces
#   netns_link.sh exec NAME a|b CMD... run CMD in one namespace (exec: CMD keeps this PID)
#   netns_link.sh ping NAME COUNT      ping from a to b: ping's summary
#   netns_link.sh loss NAME            per side: "side sent dropped" of the UDP out on its tap
#
# up exits 77 with the reason on stderr when the machine does not allow it (no tools, no
# namespaces, no tap devices): the test skips then.
set -u
cmd=${1:-}
shift || true

skip() {
    echo "$*" >&2
    exit 77
}

case "$cmd" in
up)
    dir=$1 name=$2
    for tool in ip nft vde_switch wirefilter ping; do
        command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing (packages iproute2, nftables, vde2, iputils-ping)"
    done
    ip netns add "${name}a" 2>"$dir/netns.err" || skip "ip netns is not permitted: $(cat "$dir/netns.err")"
    ip netns add "${name}b" || exit 1
    for side in a b; do
        ns=${name}${side}
        # The switch, a daemon, tells syslog why its tap failed: try one here first.
        ip -n "$ns" tuntap add dev "$ns" mode tap 2>"$dir/tap.err" ||
            skip "tap creation is not permitted: $(cat "$dir/tap.err")"
        ip -n "$ns" tuntap del dev "$ns" mode tap || exit 1
        ip netns exec "$ns" vde_switch --sock "$dir/sw$side.ctl" --tap "$ns" --daemon \
            --pidfile "$dir/sw$side.pid" >"$dir/sw$side.err" 2>&1
        for _ in $(seq 50); do
            [ -s "$dir/sw$side.pid" ] && ip netns exec "$ns" ip link show "$ns" >/dev/null 2>&1 && break
            sleep 0.1
        done
        ip netns exec "$ns" ip link show "$ns" >/dev/null 2>&1 ||
            skip "tap creation is not permitted: $(cat "$dir/sw$side.err")"
    done
    wirefilter -v "$dir/swa.ctl:$dir/swb.ctl" -d 60 --daemon --pidfile "$dir/wire.pid" >"$dir/wire.err" 2>&1 ||
        { cat "$dir/wire.err" >&2; exit 1; }
    for side in a b; do
        ns=${name}${side}
        addr=10.77.0.$([ "$side" = a ] && echo 1 || echo 2)
        ip -n "$ns" link set lo up &&
            ip -n "$ns" addr add "$addr/24" dev "$ns" &&
            ip -n "$ns" link set "$ns" up || exit 1
        # Loss on the way out of each namespace: 5% each way.
        ip netns exec "$ns" nft -f - 2>"$dir/nft.err" <<EOF || skip "nftables is not usable here: $(cat "$dir/nft.err")"
table inet drovane_loss {
    chain out {
        type filter hook output priority 0; policy accept;
        oifname "$ns" meta l4proto udp counter
        oifname "$ns" meta l4proto udp numgen random mod 100 < 5 counter drop
    }
}
EOF
    done
    for _ in $(seq 50); do
        [ -s "$dir/wire.pid" ] && break
        sleep 0.1
    done
    [ -s "$dir/wire.pid" ] || { echo "wirefilter did not start: $(cat "$dir/wire.err")" >&2; exit 1; }
    ;;
down)
    dir=$1 name=$2
    for f in "$dir"/wire.pid "$dir"/swa.pid "$dir"/swb.pid; do
        [ -s "$f" ] || continue
        pid=$(cat "$f")
        kill "$pid" 2>/dev/null
        for _ in $(seq 30); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null
        rm -f "$f"
    done
    # The taps went with their switches; deleting the namespaces takes anything left.
    for side in a b; do
        ip netns del "${name}${side}" 2>/dev/null
    done
    rm -rf "$dir"/sw?.ctl
    exit 0
    ;;
exec)
    name=$1 side=$2
    shift 2
    exec ip netns exec "${name}${side}" "$@"
    ;;
ping)
    name=$1 count=$2
    ip netns exec "${name}a" ping -n -q -c "$count" -i 0.2 10.77.0.2
    ;;
loss)
    name=$1
    for side in a b; do
        # The first counter is every UDP packet out on the tap, the second the ones dropped.
        counts=$(ip netns exec "${name}${side}" nft list table inet drovane_loss |
            sed -n 's/.*counter packets \([0-9]*\).*/\1/p' | tr '\n' ' ')
        echo "$side $counts"
    done
    ;;
*)
    echo "usage: $0 up|down|exec|ping|loss ..." >&2
    exit 2
    ;;
esac
