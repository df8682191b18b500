#!/usr/bin/env bash
# Two players behind home routers meet through a pounce-server on a third, public-like network,
# all in network namespaces this script makes and always removes. Each router masquerades and
# its firewall drops whatever comes from outside unasked (an early punch leaves no state behind).
# MODE eim: the routers keep a player's port for every destination (endpoint-independent
# mapping): the players must end up direct. MODE symmetric: a new random port per destination:
# they must end up relayed. Either way both traces are identical and complete.
# Usage: nat-match.sh POUNCE_SERVER POUNCE_SIM SOURCE_DIR eim|symmetric
# Exit 77 (skipped) with a reason where namespaces or nftables cannot be used.
set -uo pipefail
server_bin="$(realpath "$1")"
sim_bin="$(realpath "$2")"
source_dir="$3"
mode="$4"
frames=150

skip() {
  echo "SKIPPED: $*"
  exit 77
}
[ "$(id -u)" = 0 ] || skip "network namespaces need root"
command -v nft >/dev/null || skip "nft (Debian's nftables) is not installed"
command -v ip >/dev/null || skip "ip (Debian's iproute2) is not installed"

prefix="pounce-t-$$-"
made=()
pids=()
work="$(mktemp -d)"
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  for ns in "${made[@]}"; do ip netns del "$ns" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

ns() { echo "${prefix}$1"; }
in_ns() {
  local name="$1"
  shift
  ip netns exec "$(ns "$name")" "$@"
}
for n in pub r1 r2 h1 h2; do
  ip netns add "$(ns "$n")" 2>/dev/null || skip "cannot make a network namespace here"
  made+=("$(ns "$n")")
  in_ns "$n" ip link set lo up
done

fail() {
  echo "FAILED: $*"
  for f in "$work"/*.err "$work"/server.out; do [ -s "$f" ] && { echo "--- $f"; tail -5 "$f"; }; done
  exit 1
}

# The public network: a bridge in "pub", the server on it, each router's outside on it.
in_ns pub ip link add br0 type bridge || fail "no bridge"
in_ns pub ip addr add 203.0.113.10/24 dev br0
in_ns pub ip link set br0 up
for i in 1 2; do
  ip link add "p$i-$$" type veth peer name "w$i-$$" || fail "no veth pair"
  ip link set "p$i-$$" netns "$(ns pub)"
  ip link set "w$i-$$" netns "$(ns r$i)"
  in_ns pub ip link set "p$i-$$" master br0 up
  in_ns "r$i" ip link set "w$i-$$" name wan
  in_ns "r$i" ip addr add "203.0.113.$i/24" dev wan
  in_ns "r$i" ip link set wan up
  # The home network behind router i.
  ip link add "l$i-$$" type veth peer name "h$i-$$"
  ip link set "l$i-$$" netns "$(ns r$i)"
  ip link set "h$i-$$" netns "$(ns h$i)"
  in_ns "r$i" ip link set "l$i-$$" name lan
  in_ns "r$i" ip addr add "10.0.$i.1/24" dev lan
  in_ns "r$i" ip link set lan up
  in_ns "h$i" ip link set "h$i-$$" name eth0
  in_ns "h$i" ip addr add "10.0.$i.2/24" dev eth0
  in_ns "h$i" ip link set eth0 up
  in_ns "h$i" ip route add default via "10.0.$i.1"
  in_ns "r$i" sysctl -qw net.ipv4.ip_forward=1
  if [ "$mode" = symmetric ]; then masq="masquerade random"; else masq="masquerade"; fi
  in_ns "r$i" nft -f - <<NFT || fail "nftables refused the router's rules"
table ip nat {
  chain post { type nat hook postrouting priority 100; oifname "wan" $masq; }
}
table inet firewall {
  chain input { type filter hook input priority 0; policy drop; iif "lo" accept; ct state established,related accept; iifname "lan" accept; }
  chain forward { type filter hook forward priority 0; policy drop; ct state established,related accept; iifname "lan" oifname "wan" accept; }
}
NFT
done

for d in h1 h2; do cp -r "$source_dir/tests/fixtures/game" "$work/$d"; done
printf '1 press F1\n2 release F1\n10 press D\n40 release D\n50 press W\n52 release W\n' >"$work/h1/keys.txt"
printf '12 press A\n30 release A\n60 press W\n61 release W\n' >"$work/h2/keys.txt"

# Started without the shell function, so $! is the server itself (ip netns exec execs it) and
# the clean-up's kill reaches it rather than a subshell that would leave it running.
ip netns exec "$(ns pub)" "$server_bin" --bind 203.0.113.10 --port 7780 >"$work/server.out" 2>"$work/server.err" &
pids+=($!)
for _ in $(seq 100); do grep -q "listening" "$work/server.out" 2>/dev/null && break; sleep 0.05; done
grep -q "listening" "$work/server.out" || fail "the server did not start"

cd "$work" || fail "no work folder"
ip netns exec "$(ns h1)" "$sim_bin" --data h1 --server 203.0.113.10:7780 --room --seed 99 --frames $frames --input h1/keys.txt \
  --trace "$work/h1.jsonl" >"$work/h1.out" 2>"$work/h1.err" &
host=$!
pids+=("$host")
for _ in $(seq 200); do grep -q "^room " "$work/h1.out" 2>/dev/null && break; sleep 0.05; done
code="$(sed -n 's/^room //p' "$work/h1.out")"
[ -n "$code" ] || fail "the host printed no room code"
timeout 60 ip netns exec "$(ns h2)" "$sim_bin" --data h2 --server 203.0.113.10:7780 --room "$code" \
  --frames $frames --input h2/keys.txt --trace "$work/h2.jsonl" >"$work/h2.out" 2>"$work/h2.err"
guest_status=$?
timeout 60 tail --pid="$host" -f /dev/null
wait "$host"
host_status=$?
[ "$host_status" = 0 ] || fail "the host ended with status $host_status"
[ "$guest_status" = 0 ] || fail "the guest ended with status $guest_status"

want=direct
[ "$mode" = symmetric ] && want=relayed
grep -qx "path $want" "$work/h1.out" || fail "the host's path is not $want: $(cat "$work/h1.out")"
grep -qx "path $want" "$work/h2.out" || fail "the guest's path is not $want: $(cat "$work/h2.out")"
[ "$(wc -l <"$work/h1.jsonl")" = "$frames" ] || fail "the host's trace has not $frames frames"
cmp -s "$work/h1.jsonl" "$work/h2.jsonl" || fail "the two traces differ"
echo "behind $mode routers: path $want, $frames frames, identical traces"
